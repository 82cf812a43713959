#pragma once

#include <QDateTime>
#include <QString>

// What the service tells a monitor after every run, as a Prometheus text file that a node
// exporter's textfile collector (or any monitor) reads.
struct TMetricasServico {
    QDateTime ultimaExecucao;           // end of the last run
    QDateTime ultimaExecucaoComSucesso; // end of the last run that failed in nothing
    int encontrados = 0;
    int liberados = 0; // with or without cuts
    int comCorte = 0;
    int cancelados = 0;
    int falharam = 0; // orders that failed, or every order found when the run was undone
    double duracaoSegundos = 0;
    bool bancoAcessivel = false;
};

// The file's text: one gauge per figure, times in seconds since 1970 (0 before any success).
QString TextoMetricas(const TMetricasServico& metricas);

// Creates the folder when missing, writes the text beside the file and renames it over the
// file, so a reader sees the old file or the new one, never half of one. Returns what went
// wrong, in Portuguese, or an empty text.
QString GravarMetricas(const QString& caminho, const TMetricasServico& metricas);

// The last success recorded in a file written before (a restart keeps it); invalid when the file
// is missing or holds none.
QDateTime LerUltimoSucesso(const QString& caminho);
