/*
 * Shows a fixed text in a read-only field with a button that closes the dialog.
 */
#include "kovratest/settings/ModifyRecordForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The adjacent literals join into one string, so each line must bring its own line break. New
// notes go at the top to keep the order.
const char *const ModifyRecordNotes = "2026-12  KovraTest 在 Linux 上运行：\n"
                                      "    用户密码和配置密码只保存摘要；\n"
                                      "    退出时先停止采样定时器和驱动，再释放记录；\n"
                                      "    压缩数据库在原文件上进行，不再删除或改名；\n"
                                      "    点动限位不再写入过载记录。\n"
                                      "2026-11  结果数据库改用 SQLite 文件 KovraTest.db。\n";

TModifyRecord::TModifyRecord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ModifyRecord"));
    setWindowTitle(QStringLiteral("修改记录"));
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The text is a plain char string, so its bytes must be UTF-8 for the Chinese characters to
    // come out right.
    Memo1->setPlainText(QString::fromUtf8(ModifyRecordNotes));
    // Memo1 was made without a parent; setWidget hands it to the scroll area, which then deletes
    // it.
    ScrollBox1->setWidget(Memo1);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(480, 320);
}
