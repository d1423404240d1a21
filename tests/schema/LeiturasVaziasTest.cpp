// A read that gives nothing before the end of a file: each reader of the program's (a file read by
// itself, the database engine's reads, the settings) makes it again the same number of times, then
// takes it for a read the system refused, never for a file that ends there.
#include "FixtureEsquema.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/FileStart.h"
#include "platform/dao/SystemErrors.h"
#include "platform/ui/Configuracao.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/LeituraQueFalha.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

class LeiturasVazias : public FixtureEsquema {};

TEST_F(LeiturasVazias, CadaLeitorTentaDeNovoAsMesmasVezesEEntaoRecusa)
{
    criaBanco();
    ASSERT_TRUE(configuracoes::define(u("escola/razao_social"), u("ESCOLA MODELO")));
    const QString avulso = QFileInfo(arquivo()).absolutePath() + u("/avulso.dat");
    const QByteArray conteudo(20000, 'k');
    {
        QFile f(avulso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(conteudo), conteudo.size());
    }
    // Each reader: whether it read the file whole (false: it raised, or told, a refused read).
    struct Leitor {
        const char *nome;
        QString fim;
        std::function<bool()> le;
    };
    const Leitor leitores[] = {
        {"um arquivo lido pelo programa", u("/avulso.dat"),
         [&] {
             const int fd = ::open(QFile::encodeName(avulso).constData(), O_RDONLY | O_CLOEXEC);
             QByteArray b;
             int erro = 0;
             const bool lido = dao::readToEnd(fd, b, &erro);
             ::close(fd);
             EXPECT_EQ(lido ? 0 : erro, lido ? 0 : EIO);
             return lido && b == conteudo;
         }},
        {"o banco de dados, pelo motor", u("/escola.mdb"),
         [&] {
             try {
                 return !dao::Database::isPlainDatabase(arquivo());
             } catch (const dao::DaoError &e) {
                 EXPECT_TRUE(e.refusedBySystem()) << e.description().toStdString();
                 return false;
             }
         }},
        {"as configurações", u("/korvandile.conf"),
         [&] {
             try {
                 return ui::Configuracao::razaoSocial() == u("ESCOLA MODELO");
             } catch (const ui::LeituraRecusada &) {
                 return false;
             }
         }},
    };
    for (const Leitor &l : leitores) {
        for (const int seguidas : {1, dao::kReadsAgain, dao::kReadsAgain + 1}) {
            SCOPED_TRACE(std::string(l.nome) + ", vazias seguidas: " + std::to_string(seguidas));
            leitura::curtaNaLeitura(l.fim, 1, 0, seguidas);
            EXPECT_EQ(l.le(), seguidas <= dao::kReadsAgain);
            EXPECT_TRUE(leitura::falhou());
            leitura::desarma();
        }
    }
}

}   // namespace
