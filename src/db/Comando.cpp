#include "db/Comando.h"

#include "db/ComandoQt.h"
#include "db/ComandoSqlite.h"
#include "db/Conexao.h"

#include <algorithm>

std::unique_ptr<ComandoBD> ComandoBD::preparar(TConexao& conexao, const QString& sql) {
    if (conexao.sqlite())
        return std::make_unique<ComandoSqlite>(conexao, sql);
    return std::make_unique<ComandoQt>(conexao, sql);
}

ComandoBD::ComandoBD(TConexao& conexao) : conexao_(&conexao) {
    conexao.comandos_.push_back(this);
}

ComandoBD::~ComandoBD() {
    if (!conexao_)
        return;
    auto& comandos = conexao_->comandos_;
    comandos.erase(std::find(comandos.begin(), comandos.end(), this));
}

void ComandoBD::descartar() noexcept {
    liberar();
    conexao_ = nullptr;
}
