/*
 * Holds the one global pointer to the execution screen, null until something assigns it.
 */
#include "engine/uInterfaceTela.h"

ITelaExecucao* TelaExecucao = nullptr;
