/*
 * Answers every access request with false, whatever `tipo` is.
 */
#include "startup/VerificaAcesso.h"

bool VerificaAcesso(int) { return false; }
