#include "platform/ReportingApplication.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

// The set-up installs Qt's own translations: the standard buttons of every
// program read in Chinese. The translator is taken out again afterwards, so
// other tests see Qt's English texts as before.
TEST(QtChineseTranslation, StandardButtonsReadInChinese)
{
    QTranslator *translator = installQtChineseTranslation(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm is missing: run scripts/setup-deps.sh";
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否退出系统?"),
                    QMessageBox::Yes | QMessageBox::No);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString yes = box.button(QMessageBox::Yes)->text();
    const QString no = box.button(QMessageBox::No)->text();
    const QString ok = buttons.button(QDialogButtonBox::Ok)->text();
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    QCoreApplication::removeTranslator(translator);
    delete translator;

    EXPECT_TRUE(yes.startsWith(QStringLiteral("是"))) << yes.toStdString();
    EXPECT_TRUE(no.startsWith(QStringLiteral("否"))) << no.toStdString();
    EXPECT_TRUE(ok.startsWith(QStringLiteral("确定"))) << ok.toStdString();
    EXPECT_TRUE(cancel.startsWith(QStringLiteral("取消"))) << cancel.toStdString();
    QMessageBox english(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
    EXPECT_EQ(english.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}
