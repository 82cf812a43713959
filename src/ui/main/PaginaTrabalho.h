#pragma once

#include <QWidget>

// A working page of the main window (manual release, automatic mode, release log): its
// "Voltar" asks for the menu, and Tab stays inside it.
class TPaginaTrabalho : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

signals:
    // "Voltar": the main window shows its menu.
    void voltarParaMenu();

protected:
    bool focusNextPrevChild(bool proximo) override;
};
