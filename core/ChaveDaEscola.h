// What the user is told of the school's key once the settings keep it: after a restore, at the start
// when the user typed the school's key, and at the next start when a run was cut short before its box.
#pragma once

#include "platform/ui/Configuracao.h"

#include <QString>

// Where the key the school's file was found under came from, in what the user is told.
enum class OrigemDaChave {
    Digitada,           // typed at the start, the settings' key not opening the school's file
    DoBackup,           // the key of the computer a backup was made on, typed for it
    Anterior,           // a key the installation had before (a backup made under it)
};

// The box's text once `adotada` kept something (ui::Configuracao::adotaChave): which key the school's
// file is under now, what the installation keeps (the earlier key, a master password of its own) and
// where it lies; `maisSobreOsArquivos` (what became of a file under the earlier key) after that. "" when
// nothing was kept.
QString DescreveChaveAdotada(const ui::Configuracao::ChaveAdotada &adotada, OrigemDaChave origem,
                             const QString &maisSobreOsArquivos = {});

// Shows `texto` (when there is one) and marks the secrets told: a start does not tell them again.
void AvisaChaveAdotada(const QString &texto);

// Secrets kept in a run that was cut short before it told where they lie: told now, once.
void AvisaSegredosNaoAvisados();
