#pragma once

#include <QApplication>
#include <QWidget>

// The wait cursor, and a status line drawn at once, while work holds the window; both go when
// the work ends, however it ends.
class TOcupado {
public:
    explicit TOcupado(QWidget* status = nullptr) : status_(status) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (status_) {
            status_->show();
            status_->repaint();
        }
    }
    ~TOcupado() {
        if (status_)
            status_->hide();
        QApplication::restoreOverrideCursor();
    }
    TOcupado(const TOcupado&) = delete;
    TOcupado& operator=(const TOcupado&) = delete;

private:
    QWidget* status_;
};
