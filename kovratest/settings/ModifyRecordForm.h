#pragma once
// The change history "修改记录" the about box opens: dated version notes,
// read only.

#include <QDialog>

class QPlainTextEdit;
class QScrollArea;

class TModifyRecord : public QDialog
{
    Q_OBJECT
public:
    explicit TModifyRecord(QWidget *parent = nullptr);

    QScrollArea *ScrollBox1;
    QPlainTextEdit *Memo1;
};

// The notes shown, newest first.
extern const char *const ModifyRecordNotes;
