/*
 * Defines the screen pointer the engine calls; it starts null.
 */
#include "engine/InterfaceTela.h"

ITelaExecucao* TelaExecucao = nullptr;
