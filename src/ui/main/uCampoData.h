#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date field that may be left empty: digits typed into a day/month/year mask, or a day
// picked from the calendar that its button opens. Select all and delete to empty it. A date
// that does not exist is undone when the field loses the focus, so the field holds either a
// real date or nothing.
class TCampoData : public QLineEdit {
    Q_OBJECT

public:
    explicit TCampoData(QWidget* pai = nullptr);

    // The date shown; invalid while the field is empty.
    QDate data() const;
    void definirData(const QDate& data);
    bool vazio() const;
    void limpar();

    static QString formato() { return QStringLiteral("dd/MM/yyyy"); }

protected:
    void focusOutEvent(QFocusEvent* evento) override;

private:
    void abrirCalendario();
    void conferirDigitacao();

    QDate ultimaValida_;
    QCalendarWidget* calendario_ = nullptr;
};
