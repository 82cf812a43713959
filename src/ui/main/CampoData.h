#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date field that may be left empty: digits typed into a day/month/year mask, or a day
// picked from the calendar that its button opens. Select all and delete to empty it. What was
// typed stays as typed, a date that does not exist included: the search that reads the field
// says what is wrong with it (Campos::conferirPeriodo).
class TCampoData : public QLineEdit {
    Q_OBJECT

public:
    explicit TCampoData(QWidget* pai = nullptr);

    // The date shown; invalid while the field is empty.
    QDate data() const;
    void definirData(const QDate& data);
    bool vazio() const;

    static QString formato() { return QStringLiteral("dd/MM/yyyy"); }

protected:
    void focusInEvent(QFocusEvent* evento) override;

private:
    void abrirCalendario();
    QCalendarWidget* calendario_ = nullptr;
};
