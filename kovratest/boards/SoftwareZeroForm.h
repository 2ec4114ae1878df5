#pragma once
// The zero-observation dialogs of the value board: the stored software zero of
// the current range in per cent of the range and in counts, and a button that
// resets that one zero.

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QToolButton;

class SoftwareZeroDialog : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *RateEdit;
    QLineEdit *zeroEdit;
    QToolButton *SpeedButton1;

    void FormShow();
    void SpeedButton1Click();

protected:
    SoftwareZeroDialog(const QString &caption, QWidget *parent);
    // The zero of the current direction and range; null when they select none.
    virtual int32_t *currentZero() const = 0;
    void showEvent(QShowEvent *event) override;
};

class TLoadSoftwareZero : public SoftwareZeroDialog
{
    Q_OBJECT
public:
    explicit TLoadSoftwareZero(QWidget *parent = nullptr);

protected:
    int32_t *currentZero() const override;
};

class TDeforSoftwareZero : public SoftwareZeroDialog
{
    Q_OBJECT
public:
    explicit TDeforSoftwareZero(QWidget *parent = nullptr);

protected:
    int32_t *currentZero() const override;
};
