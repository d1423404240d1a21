#pragma once

// Whether the logged-in operator may do `tipo`; shows the denial message when not.
bool VerificaAcesso(int tipo);
