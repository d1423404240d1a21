/*
 * Builds the text the user is shown once the settings have adopted a school key, then shows it and
 * records that the secrets were told. DescreveChaveAdotada puts together one paragraph: whether a
 * key was drawn or taken on (worded by OrigemDaChave), whether the earlier key and a master
 * password were kept, and any extra text about the files, followed by where the secrets lie.
 * AvisaChaveAdotada shows that text. AvisaSegredosNaoAvisados shows it again at a later start when
 * the settings still have secrets marked as not yet told.
 */
#include "core/ChaveDaEscola.h"

#include "platform/Texto.h"
#include "platform/ui/ForaDaJanela.h"
#include "platform/ui/MsgBox.h"

QString DescreveChaveAdotada(const ui::Configuracao::ChaveAdotada &a, OrigemDaChave origem,
                             const QString &maisSobreOsArquivos)
{
    // Nothing kept, or nothing changed, gives "", and AvisaChaveAdotada then shows no box.
    if (!a.guardada || !a.mudou()) return {};
    QString texto;
    if (a.sorteouChave) {
        texto = origem == OrigemDaChave::Digitada
                    ? n("Esta instalação não tinha chave do banco de dados própria: o programa sorteou uma para ela, e "
                        "o banco de dados da escola está gravado com ela.")
                    : n("Esta instalação não tinha chave do banco de dados própria: antes de pôr a escola do backup no "
                        "lugar, o programa sorteou uma para ela.");
    } else if (a.trocou) {
        // Indexed by int(origem), so the entries must stay in the order of OrigemDaChave: Digitada
        // 0, DoBackup 1, Anterior 2. A new origin needs its entry here in the same place.
        static const char *const deOnde[] = {
            "a chave digitada",
            "a chave do computador em que o backup foi feito, digitada para ele",
            "uma chave que esta instalação teve antes",
        };
        texto = n("O banco de dados da escola está gravado com %1, e ela passou a ser a chave do banco de dados "
                  "desta instalação, guardada nas configurações do programa.")
                    .arg(n(deOnde[int(origem)]));
        // Only a key typed for a backup gets the note that bringing the other computer's whole
        // settings file keeps this installation's keys.
        if (a.guardouAnterior && origem == OrigemDaChave::DoBackup)
            texto += n(" A chave que esta instalação tinha antes continua guardada nelas, como chave anterior: ela "
                       "abre os backups feitos aqui com ela. Trazer inteiro o arquivo de configurações do outro "
                       "computador substitui as outras configurações desta instalação, mas nenhuma chave: o programa "
                       "guarda num arquivo seu todas as chaves que já teve.");
        else if (a.guardouAnterior)
            texto += n(" A chave que esta instalação tinha antes continua guardada nelas, como chave anterior: ela "
                       "abre os dados que estavam aqui e os backups feitos com ela.");
    }
    // A key drawn comes with its master password, which the text of where they lie names.
    if (a.sorteouMestre && !a.sorteouChave)
        texto += n(!texto.isEmpty() ? " Como as configurações não tinham senha mestre, o programa sorteou uma para "
                                      "esta escola."
                   : qEnvironmentVariableIsEmpty("KORVANDILE_DB_PASSWORD")
                       ? "As configurações do programa guardam a chave do banco de dados desta escola, mas não tinham "
                         "senha mestre: o programa sorteou uma para ela."
                       : "A chave do banco de dados desta escola é dada na variável de ambiente "
                         "KORVANDILE_DB_PASSWORD, e as configurações do programa não tinham senha mestre: o programa "
                         "sorteou uma para ela.");
    else if (a.trocou && ui::Configuracao::temSenhaMestre())
        texto += n(" A senha mestre continua a desta instalação.");
    if (origem == OrigemDaChave::DoBackup && a.trocou)
        texto += n(" A senha mestre do outro computador não entra aqui, a menos que o arquivo de configurações dele "
                   "seja trazido para este computador (com ele, a escola abre do mesmo jeito).");
    // What the settings named before, which is why the key changed.
    if (a.tirouDistribuida) texto = ui::Configuracao::avisoDaChaveDistribuidaTirada() + u' ' + texto;
    // The caller's note on files under the earlier key comes after everything about keys and
    // passwords.
    if (!maisSobreOsArquivos.isEmpty()) texto += u' ' + maisSobreOsArquivos;
    // Where the secrets lie is always the last paragraph, set off by a blank line.
    return texto + n("\n\n") + ui::Configuracao::ondeEstaoOsSegredos();
}

void AvisaChaveAdotada(const QString &texto)
{
    // With no text, avisouSegredos is not called, so any secrets still to be told stay marked.
    if (texto.isEmpty()) return;
    // The secrets are marked as told only after the box closes, so a run that ends before then
    // leaves them for AvisaSegredosNaoAvisados at the next start.
    MsgBox(texto, vbInformation + vbOKOnly);
    // The settings' write waits for the disk off the window's thread, the user's input held meanwhile.
    ui::foraDaJanelaSemOUsuario([] { ui::Configuracao::avisouSegredos(); });
}

void AvisaSegredosNaoAvisados()
{
    if (!ui::Configuracao::segredosAAvisar()) return;
    AvisaChaveAdotada(n("Da última vez em que foi aberto, o programa guardou nas configurações uma chave do banco de "
                        "dados ou uma senha mestre novas e foi fechado antes de dizer onde elas estão.\n\n") +
                      ui::Configuracao::ondeEstaoOsSegredos());
}
