#pragma once

#include <QString>
#include <QStringList>

class TConexao;

// An operator: an employee of the ERP with the branches he may work on.
//
// A plain value: the loaders return a complete record by value, owned by the caller, and
// nothing changes it afterwards. A blank record (Matricula 0, empty texts and branches) stands
// for "no such employee".
class TUsuario {
public:
    TUsuario() = default;

    // The employee whose NOME_GUERRA is exactly the login (no trimming, no change of case),
    // or a blank record. An empty login matches nobody.
    static TUsuario PorLogin(TConexao& conexao, const QString& Login);
    static TUsuario PorMatricula(TConexao& conexao, double Matricula);

    // Access to the routine alone (PCCONTRO with ACESSO = 'S').
    bool TemAcessoRotina(TConexao& conexao, double CodigoRotina) const;
    // Access to the routine and, within it, to one control (PCCONTROI): both must grant it.
    bool TemAcesso(TConexao& conexao, double CodigoRotina, double CodigoSubRotina) const;

    double Matricula() const { return FMatricula; }
    const QString& Nome() const { return FNome; }
    const QString& Login() const { return FLogin; }
    const QString& Filial() const { return FFilial; }
    // The branch codes of PCLIB's table 1 for him, in ascending order.
    const QStringList& Filiais() const { return FFiliais; }
    bool vazio() const { return FMatricula == 0; }

private:
    static TUsuario Carregar(TConexao& conexao, const QString& filtro, const QString& parametro,
                             const QVariant& valor);
    void CarregarFiliais(TConexao& conexao);

    double FMatricula = 0;
    QString FNome;
    QString FLogin;
    QStringList FFiliais;
    QString FFilial;
};

// Why the operator of the command line may not use the program, in words for the error
// dialog; empty when he may: his login names an employee who has access to the routine.
QString ConferirAcessoInicial(TConexao& conexao, const QString& login, double codigoRotina);
// The same check for the operator his login has already loaded, so that start-up looks him up
// once.
QString ConferirAcessoInicial(TConexao& conexao, const QString& login, const TUsuario& usuario,
                              double codigoRotina);
