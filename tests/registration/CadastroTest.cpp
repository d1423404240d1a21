// The registration routines that need no window: CPF, validation, save, delete, archive, payment
// summary, photo lookup and browsing order.
#include "FixtureCadastro.h"
#include "core/Dinheiro.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/Arquivos.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/DiscoPequeno.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <cerrno>

using namespace cadastro;

TEST(CPF, DigitosVerificadores)
{
    struct Caso { const char *cpf; bool check; const char *mensagem; };
    const Caso casos[] = {
        {"52998224725", true, ""},
        {"52998224724", false, "CPF do responsável com erro."},
        {"52998224735", false, "CPF do responsável com erro."},
        {"00000000000", true, ""},                                 // accepted by the save too
        {"11111111111", true, "CPF do responsável com erro."},     // check digits fit, the save refuses
        {"99999999999", true, "CPF do responsável com erro."},
        {"___________", true, "CPF do responsável com erro."},     // an untouched box
        {"5299822472", false, "CPF do responsável pelo pagamento com erro. ->5299822472"},
        {"529982247250", false, "CPF do responsável com erro."},
        {"529 982 247-25", false, "CPF do responsável com erro."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cpf);
        EXPECT_EQ(CheckCPF(u(c.cpf)), c.check);
        if (QString(u(c.cpf)).size() <= 12) {
            EXPECT_EQ(confereCpfResponsavel(u(c.cpf)), u(c.mensagem));
        }
    }
    EXPECT_EQ(juntaDigitosCPF(u("529 982 247-25")), u("52998224725"));
    EXPECT_EQ(juntaDigitosCPF(u("___ ___ ___-__")), u("___________"));
}

TEST(Validacao, JanelaLimpaDeAlunoDeEscolaPrivada)
{
    EntradaValidacao e;
    e.matricula = u("A2024-00001");
    e.nome = e.cidadeNasc = e.turmaCargo = e.endereco = e.bairro = e.sangue = u(" ");
    e.nomePai = e.nomeMae = e.tipoResp = e.nomeResp = u(" ");
    e.cpfResp = u("___ ___ ___-__");
    e.textoEstado = {u(" "), u(" "), u(" ")};
    const SaidaValidacao s = validaCadastro(e);
    QStringList textos, focos;
    for (const auto &f : s.falhas) {
        textos << f.mensagem;
        focos << f.foco;
    }
    EXPECT_EQ(textos, QStringList({u("Faltou o nome."), u("Faltou o sexo"), u("Faltou o estado."),
                                   u("Faltou tipo de responsável pelo pagamento"), u("Faltou o responsável pelo pagamento"),
                                   u("Faltou o CPF do responsável pelo pagamento")}));
    EXPECT_EQ(focos.last(), u("mskcpfpgt"));
    EXPECT_FALSE(s.valido);

    // Employee and public school: no payer checks at all.
    e.matricula = u("F2024-00001");
    EXPECT_EQ(validaCadastro(e).falhas.size(), 3);
    e.matricula = u("A2024-00001");
    e.escolaPublica = true;
    EXPECT_EQ(validaCadastro(e).falhas.size(), 3);
}

TEST(Validacao, OrdemDoPrimeiroGrupoEPais)
{
    EntradaValidacao e;
    e.matricula = u("F2024-00001");
    e.nome = u("ANA");
    e.cidadeNasc = e.turmaCargo = e.endereco = e.bairro = e.sangue = u("X");
    e.linhaSexo = 2;
    e.linhaEstado = {1, 0, 0};
    e.textoEstado = {u("RJ"), u(" "), u(" ")};
    e.nomePai = u("JOSÉ");
    e.nomeMae = u("MARIA");
    e.tipoResp = u("Pai");
    auto s = validaCadastro(e);
    ASSERT_EQ(s.falhas.size(), 1);
    EXPECT_EQ(s.falhas[0].mensagem, u("Faltou a naturalidade do pai."));   // mother not looked at
    EXPECT_EQ(s.selSexo, 2);

    e.linhaEstado = {1, 3, 0};
    s = validaCadastro(e);
    EXPECT_TRUE(s.valido);
    EXPECT_EQ(s.selEstado[1], 3);

    // No father: his state goes back to blank and a payer "Pai" is dropped without a message.
    e.nomePai = u(" ");
    e.linhaEstado = {1, 3, 2};
    s = validaCadastro(e);
    EXPECT_TRUE(s.falhas.isEmpty());
    EXPECT_FALSE(s.valido);
    EXPECT_TRUE(s.limpaResponsavel);
    EXPECT_EQ(s.selEstado[1], 0);

    // The first group stops at its first failure, and an unselected state list is its own message.
    e.textoEstado[0].clear();
    e.bairro = u(" ");
    s = validaCadastro(e);
    EXPECT_EQ(s.falhas[0].mensagem, u("Faltou o estado em que nasceu."));
}

class Gravacao : public FixtureCadastro {};

TEST_F(Gravacao, NovoAlunoGravaExatamenteAsLinhasDaMatricula)
{
    turma(u("T1"), 30);
    const auto antes = contagens();
    pessoa(u("A2024-00001"), u("ANA"));
    auto depois = contagens();
    EXPECT_EQ(depois[u("pessoal")], antes.at(u("pessoal")) + 1);
    EXPECT_EQ(depois[u("documentos")], antes.at(u("documentos")) + 1);
    for (const auto &m : schema::tabelasMeses()) {
        EXPECT_EQ(linhas(m, u("A2024-00001")), 1) << m.toStdString();
        depois[m] -= 1;
    }
    depois[u("pessoal")] -= 1;
    depois[u("documentos")] -= 1;
    EXPECT_EQ(depois, antes);   // nothing else
    EXPECT_EQ(totalTurma(u("T1")), 31);

    // The documents row in its stored form: one blank appended, CPF cut to 14.
    const auto d = db().select(u("SELECT \"identidade\", \"cpf\", \"ctps\", \"título\", \"hor_disponível\", \"pis\" "
                                 "FROM \"documentos\""));
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0][0].toString(), u("123 "));
    EXPECT_EQ(d.rows[0][1].toString(), u("___ ___ ___-__"));
    EXPECT_EQ(d.rows[0][2].toString(), u(" "));
    EXPECT_EQ(d.rows[0][3].toString(), u(" "));
    EXPECT_EQ(d.rows[0][4].toString(), u(" "));
    EXPECT_EQ(d.rows[0][5].toString(), u(""));

    // An employee: post, no class columns, no headcount.
    pessoa(u("F2024-00001"), u("BIA"));
    EXPECT_EQ(totalTurma(u("T1")), 31);
    const auto f = db().select(u("SELECT \"turma\", \"cargo\" FROM \"pessoal\" WHERE \"matrícula\" = 'F2024-00001'"));
    EXPECT_TRUE(f.rows[0][0].isNull());
    EXPECT_EQ(f.rows[0][1].toString(), u("PROFESSOR"));
}

TEST_F(Gravacao, FalhaNoMeioNaoDeixaNada)
{
    turma(u("T1"), 5);
    insere(u("marco"), {{u("matrícula"), u("A2024-00009")}, {u("nome"), u("SOBRA")}});   // a leftover row
    // The last month table holds names of two letters only: the save fails after the rest was written.
    db().dropField(u("dezembro"), u("nome"));
    db().addField(u("dezembro"), {u("nome"), dao::dbText, 2});
    const auto antes = contagens();
    Pessoa p;
    p.matricula = u("A2024-00009");
    p.nome = u("ANA");
    p.comTurma = true;
    p.turma = p.turmaContagem = u("T1");
    try {
        gravaPessoa(p, false);
        ADD_FAILURE() << "gravou";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.number(), dao::errFieldTooSmall);
    }
    EXPECT_EQ(contagens(), antes);
    EXPECT_EQ(totalTurma(u("T1")), 5);
    EXPECT_EQ(db().transactionLevel(), 0);
}

TEST_F(Gravacao, AlteracaoDePessoaQueSumiuNaoGrava)
{
    Pessoa p;
    p.matricula = u("A2024-00001");
    p.nome = u("ANA");
    const auto antes = contagens();
    EXPECT_FALSE(gravaPessoa(p, true));
    EXPECT_EQ(contagens(), antes);
}

TEST_F(Gravacao, NovoComNumeroJaGuardadoNaoGravaNada)
{
    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ANA"));
    const auto antes = contagens();
    const QStringList linha = linhaCompleta(u("pessoal"), u("A2024-00001"));
    Pessoa p;
    p.matricula = u("A2024-00001");
    p.nome = u("OUTRA");
    p.comTurma = true;
    p.turma = p.turmaContagem = u("T1");
    try {
        gravaPessoa(p, false);
        ADD_FAILURE() << "gravou";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.number(), dao::errDuplicate);
    }
    EXPECT_EQ(contagens(), antes);
    EXPECT_EQ(linhaCompleta(u("pessoal"), u("A2024-00001")), linha);
    EXPECT_EQ(totalTurma(u("T1")), 1);
}

TEST_F(Gravacao, ExcluirTiraSoAsLinhasDaPessoa)
{
    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ANA"));
    pessoa(u("A2024-00002"), u("BIA"));
    insere(u("morto"), {{u("Matrícula"), u("A2020-00001")}, {u("Nome"), u("ARQUIVADO")}});
    insere(u("janeiro"), {{u("matrícula"), u("A2020-00001")}});
    for (const char *m : {"A2024-00001", "A2024-00002"}) {
        insere(u("notas"), {{u("matrícula"), u(m)}, {u("ano"), u("2024")}});
        insere(u("pagamentos"), {{u("Matrícula"), u(m)}, {u("Ano"), 2024}});
    }
    insere(u("historico"), {{u("Matrícula"), u("A2024-000012023")}, {u("Matrícula2"), u("A2024-00001")}});
    EXPECT_EQ(totalTurma(u("T1")), 2);

    ASSERT_TRUE(excluiPessoa(u("A2024-00001")));
    for (const char *t : {"pessoal", "documentos", "notas", "pagamentos", "janeiro", "dezembro"}) {
        EXPECT_EQ(linhas(u(t), u("A2024-00001")), 0) << t;
        EXPECT_EQ(linhas(u(t), u("A2024-00002")), 1) << t;
    }
    EXPECT_EQ(totalTurma(u("T1")), 1);
    EXPECT_EQ(db().count(u("historico")), 1);

    // The last person: archived people keep their month rows.
    ASSERT_TRUE(excluiPessoa(u("A2024-00002")));
    EXPECT_EQ(db().count(u("pessoal")), 0);
    EXPECT_EQ(linhas(u("janeiro"), u("A2020-00001")), 1);
    EXPECT_EQ(db().count(u("morto")), 1);
    EXPECT_EQ(totalTurma(u("T1")), 0);
    EXPECT_FALSE(excluiPessoa(u("A2024-00002")));
}

TEST_F(Gravacao, ArquivarCopiaDaLinhaGuardada)
{
    turma(u("T1"), -1);
    pessoa(u("A2024-00001"), u("ANA"));
    insere(u("notas"), {{u("matrícula"), u("A2024-00001")}, {u("ano"), u("2024")}});
    ASSERT_TRUE(arquivaPessoa(u("A2024-00001")));
    EXPECT_EQ(linhas(u("pessoal"), u("A2024-00001")), 0);
    EXPECT_EQ(totalTurma(u("T1")), 0);   // a headcount never goes below 0
    const auto m = db().select(u("SELECT \"Nome\", \"turma\", \"Nascimento\", \"cep\", \"cpfpgt\", \"Ativo\", \"cargo\" "
                                 "FROM \"morto\" WHERE \"Matrícula\" = ?"), {u("A2024-00001")});
    ASSERT_EQ(m.rows.size(), 1u);
    EXPECT_EQ(m.rows[0][0].toString(), u("ANA"));
    EXPECT_EQ(m.rows[0][1].toString(), u("T1"));
    EXPECT_EQ(m.rows[0][2].toDateTime().date(), QDate(2010, 5, 4));
    EXPECT_EQ(m.rows[0][3].toString(), u("20 040-020"));
    EXPECT_EQ(m.rows[0][4].toString(), u("529 982 247-25"));
    EXPECT_TRUE(m.rows[0][5].toBool());
    EXPECT_TRUE(m.rows[0][6].isNull());
    // Everything else of the person stays for a return from the archive.
    for (const char *t : {"documentos", "notas", "janeiro", "dezembro"}) EXPECT_EQ(linhas(u(t), u("A2024-00001")), 1) << t;
    EXPECT_FALSE(arquivaPessoa(u("A2024-00001")));
    EXPECT_EQ(db().count(u("morto")), 1);
}

TEST_F(Gravacao, ResumoDePagamentos)
{
    EXPECT_EQ(dinheiro::formataValorCurto(dao::Currency::fromDouble(1234.5)), u("1.234,50"));
    EXPECT_EQ(dinheiro::formataValorCurto(dao::Currency::fromDouble(0.5)), u(",50"));
    EXPECT_EQ(dinheiro::formataValorCurto(dao::Currency::fromDouble(1234567)), u("1.234.567,00"));

    const QDate hoje = hojePadrao();   // 2024-03-15
    EXPECT_EQ(resumoPagamentos(u("A2022-00001"), 2023, QDate(2022, 4, 10), hoje).mensagem, u("Nenhum pagamento encontrado"));
    insere(u("pagamentos"), {{u("Matrícula"), u("A2022-00001")}, {u("Ano"), 2023},
                             {u("vlpg_jan"), dao::Currency::fromDouble(150)}, {u("dtpg_jan"), QDate(2023, 1, 5)},
                             {u("localjan"), u("BANCO")}, {u("vlpg_fev"), dao::Currency::fromDouble(1234.5)},
                             {u("dtpg_fev"), QDate(2023, 2, 6)}, {u("vlpg_dez"), dao::Currency::fromDouble(0.5)},
                             {u("dtpg_dez"), QDate(2023, 12, 1)}});
    auto r = resumoPagamentos(u("A2022-00001"), 2023, QDate(2022, 4, 10), hoje);
    EXPECT_EQ(r.mensagem, u(" 3 Pagamentos neste ano."));
    EXPECT_EQ(r.meses[0].valor, u("150,00"));
    EXPECT_EQ(r.meses[0].data, u("05/01/2023"));
    EXPECT_EQ(r.meses[0].local, u("BANCO"));
    EXPECT_EQ(r.meses[1].valor, u("1.234,50"));
    EXPECT_EQ(r.meses[1].local, u(" "));   // Null place
    EXPECT_EQ(r.meses[2].valor, u("0,00"));
    EXPECT_EQ(r.meses[11].valor, u(",50"));
    EXPECT_EQ(resumoPagamentos(u("A2022-00001"), 2023, QDate(2022, 4, 10), hoje, u("dd/MM/yy")).meses[0].data,
              u("05/01/23"));   // the dates follow the system's year form
    EXPECT_EQ(resumoPagamentos(u("A2022-00001"), 2022, QDate(2022, 4, 10), hoje).mensagem, u(" "));

    // Admitted during the current year: months before the admission are not shown.
    insere(u("pagamentos"), {{u("Matrícula"), u("A2024-00001")}, {u("Ano"), 2024},
                             {u("vlpg_abr"), dao::Currency::fromDouble(100)}, {u("dtpg_abr"), QDate(2024, 4, 10)},
                             {u("vlpg_mai"), dao::Currency::fromDouble(100)}, {u("dtpg_mai"), QDate(2024, 5, 10)}});
    r = resumoPagamentos(u("A2024-00001"), 2024, QDate(2024, 2, 10), QDate(2024, 6, 1));
    EXPECT_EQ(r.mensagem, u(" 2 Pagamentos neste ano."));
    EXPECT_EQ(r.meses[0].valor, u(" "));
    EXPECT_EQ(r.meses[1].valor, u("0,00"));
    EXPECT_EQ(r.meses[5].valor, u("0,00"));
    EXPECT_EQ(r.meses[11].valor, u(" "));
}

TEST_F(Gravacao, FotoAchadaSemCaixa)
{
    const QString programa = pastaPrograma();
    QDir(programa).mkpath(u("FOTOS"));
    auto cria = [&](const QString &rel) {
        QFile f(programa + u("/") + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    struct Caso { const char *arquivo; const char *tipo; const char *nome; };
    const Caso casos[] = {
        {"FOTOS/A2024-00001.jpg", "JPG", "A2024-00001.JPG"},
        {"FOTOS/A2024-00002.JPG", "JPG", "A2024-00002.JPG"},
        {"FOTOS/A2024-00003.bmp", "BMP", "A2024-00003.bmp"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        cria(u(c.arquivo));
        const Foto f = achaFoto(programa, QString(u(c.nome)).left(11));
        EXPECT_EQ(f.tipo, u(c.tipo));
        EXPECT_EQ(f.arquivo, u(c.nome));
        EXPECT_TRUE(f.naPastaFotos);
    }
    // A BMP in the program folder comes first; no file gives the blank type.
    cria(u("A2024-00001.BMP"));
    EXPECT_EQ(achaFoto(programa, u("A2024-00001")).tipo, u("BMP"));
    EXPECT_FALSE(achaFoto(programa, u("A2024-00001")).naPastaFotos);
    EXPECT_EQ(achaFoto(programa, u("A2024-00009")).tipo, u(" "));
    EXPECT_TRUE(achaFoto(programa, u("../escola")).caminho.isEmpty());

    // A chosen picture becomes the person's photo in FOTOS; other files are not touched.
    QImage escolhida(30, 40, QImage::Format_RGB32);
    escolhida.fill(Qt::red);
    ASSERT_TRUE(escolhida.save(programa + u("/escolhida.jpg"), "JPG"));
    QFile::setPermissions(programa + u("/escolhida.jpg"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_EQ(guardaFoto(programa, u("A2024-00003"), programa + u("/escolhida.jpg")), QString());
    const Foto f = achaFoto(programa, u("A2024-00003"));
    EXPECT_EQ(f.tipo, u("JPG"));
    // The copy is the user's alone, whatever its source allowed.
    EXPECT_EQ(QFileInfo(f.caminho).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_FALSE(QFile::exists(programa + u("/FOTOS/A2024-00003.bmp")));
    EXPECT_TRUE(QFile::exists(programa + u("/escolhida.jpg")));
    EXPECT_FALSE(guardaFoto(programa, u("../x"), programa + u("/escolhida.jpg")).isEmpty());
    removeFoto(programa, u("A2024-00001"), u("BMP"));   // only inside FOTOS
    EXPECT_TRUE(QFile::exists(programa + u("/A2024-00001.BMP")));
}

namespace {

// A BMP file of 24-bit pixels that claims `largura` x `altura`; its pixels are `tamanho` zero bytes
// (a sparse file: a black picture, or one cut short), so nothing that large is ever written.
void bmpDeclarado(const QString &caminho, qint32 largura, qint32 altura, qint64 tamanho)
{
    const qint64 linha = (qint64(largura) * 3 + 3) / 4 * 4;
    QByteArray cab(54, '\0');
    auto poe32 = [&](int pos, quint32 v) { qToLittleEndian(v, cab.data() + pos); };
    auto poe16 = [&](int pos, quint16 v) { qToLittleEndian(v, cab.data() + pos); };
    cab[0] = 'B';
    cab[1] = 'M';
    poe32(2, quint32(qMin<qint64>(54 + linha * altura, 0xFFFFFFFF)));
    poe32(10, 54);
    poe32(14, 40);
    poe32(18, quint32(largura));
    poe32(22, quint32(altura));
    poe16(26, 1);
    poe16(28, 24);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cab);
    ASSERT_TRUE(f.resize(54 + tamanho));
}

} // namespace

TEST_F(Gravacao, FotoQueNaoSeLeNaoEntraNaPasta)
{
    const QString programa = pastaPrograma();
    const QString numero = u("A2024-00001");
    const int limiteAntes = QImageReader::allocationLimit();
    QImage antiga(30, 40, QImage::Format_RGB32);
    antiga.fill(Qt::blue);
    QDir(programa).mkpath(u("FOTOS"));
    ASSERT_TRUE(antiga.save(programa + u("/FOTOS/A2024-00001.JPG"), "JPG"));
    const QByteArray antes = [&] { QFile f(programa + u("/FOTOS/A2024-00001.JPG")); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    const QString aleatorio = programa + u("/aleatorio.jpg");
    {
        QFile f(aleatorio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray b(100 * 1024, '\0');
        quint32 x = 12345;
        for (char &c : b) c = char((x = x * 1103515245u + 12345u) >> 24);
        f.write(b);
    }
    const QString vazio = programa + u("/vazio.bmp");
    { QFile f(vazio); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    const QString zeros = programa + u("/zeros.bmp");
    { QFile f(zeros); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); ASSERT_TRUE(f.resize(400LL * 1024 * 1024)); }
    // 10000 x 10000 black pixels: a picture, but one that would take 400 MB to decode.
    const QString enorme = programa + u("/enorme.bmp");
    bmpDeclarado(enorme, 10000, 10000, 30000LL * 10000);
    // A header whose size no decoder takes, over 1 KB of pixels: over the limit, as any other format.
    const QString absurdo = programa + u("/absurdo.bmp");
    bmpDeclarado(absurdo, 60000, 60000, 1024);
    // 1 KB of pixels under headers that claim 8,000 x 8,000 and 8,190 x 8,190 (just under the limit):
    // a picture far shorter than its size, which would be stored mostly blank.
    const QString curto = programa + u("/curto.bmp");
    bmpDeclarado(curto, 8000, 8000, 1024);
    const QString quaseNoLimite = programa + u("/quase.bmp");
    bmpDeclarado(quaseNoLimite, 8190, 8190, 1024);
    // A photo whose copy was interrupted: a JPEG and a PNG cut short, which would be stored partly grey.
    const QByteArray jpegInteiro = hostis::bytesDe(hostis::ruido(200), "JPG", 90);
    const QString jpegCortado = programa + u("/cortada.jpg");
    ASSERT_TRUE(hostis::grava(jpegCortado, jpegInteiro.left(jpegInteiro.size() * 6 / 10)));
    const QByteArray pngInteiro = hostis::bytesDe(hostis::ruido(200), "PNG");
    const QString pngCortado = programa + u("/cortada_png.jpg");
    ASSERT_TRUE(hostis::grava(pngCortado, pngInteiro.left(pngInteiro.size() * 6 / 10)));
    // A named pipe chosen as a photo: its open would wait for a writer for good.
    const QString fifo = programa + u("/x.JPG");
    ASSERT_TRUE(hostis::criaFifo(fifo));
    const hostis::SemEsperaSemFim guarda;
    // A JPEG of a few hundred bytes whose header claims 65000 x 65000 pixels: refused by what it
    // claims, before the seconds and hundreds of megabytes that decoding it would take.
    const QString declarado = programa + u("/declarado.jpg");
    {
        QImage pequena(16, 16, QImage::Format_RGB32);
        pequena.fill(Qt::gray);
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(pequena.save(&buffer, "JPG"));
        const qsizetype sof = b.indexOf(QByteArray("\xFF\xC0", 2));
        ASSERT_GT(sof, 0);
        qToBigEndian(quint16(65000), b.data() + sof + 5);   // height
        qToBigEndian(quint16(65000), b.data() + sof + 7);   // width
        ASSERT_LT(b.size(), 1024);
        QFile f(declarado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    ASSERT_EQ(QImageReader(declarado).size(), QSize(65000, 65000));
    // A 64-byte BMP of runs that claims 8192 x 8192 and holds only the end mark, and a JPEG of a few
    // hundred bytes that claims 8000 x 8000: pictures whose data cannot cover their size, which
    // would be stored black or grey.
    const QString soOFim = programa + u("/so_o_fim.bmp");
    ASSERT_TRUE(hostis::grava(soOFim, hostis::bmpRle8(8192, 8192, QByteArray("\x00\x01", 2))));
    const QString cinzaDeclarado = programa + u("/cinza.jpg");
    {
        QImage pequena(16, 16, QImage::Format_Grayscale8);
        pequena.fill(128);
        const QByteArray b = hostis::jpegQueDiz(hostis::bytesDe(pequena, "JPG"), {8000, 8000});
        ASSERT_LT(b.size(), 1024);
        ASSERT_TRUE(hostis::grava(cinzaDeclarado, b));
    }
    // A 16 x 12 JPEG in a file of 1 GiB (the rest a hole, nothing written), and an 8000 x 8000 BMP
    // of 192 MB: more bytes than any photo needs, refused before they are read.
    const QString umGiga = programa + u("/um_giga.jpg");
    {
        QFile f(umGiga);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hostis::bytesDe(hostis::ruido(16).copy(0, 0, 16, 12), "JPG"));
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    const QString bmpDe192Mb = programa + u("/grande.bmp");
    bmpDeclarado(bmpDe192Mb, 8000, 8000, 24000LL * 8000);

    const char *const incompleta =
        "A imagem %1 está incompleta: o arquivo acaba antes do fim da figura (uma cópia "
        "interrompida?). Copie a imagem de novo e escolha a cópia inteira. A foto não foi trocada.";
    struct Caso { QString arquivo; const char *mensagem; };
    const Caso casos[] = {
        {aleatorio, "O arquivo %1 não é uma imagem que se possa ler."},
        {vazio, "O arquivo %1 não é uma imagem que se possa ler."},
        {zeros, "O arquivo %1 não é uma imagem que se possa ler."},
        {enorme, "A imagem %1 é grande demais para ser lida. Escolha uma imagem menor."},
        {absurdo, "A imagem %1 é grande demais para ser lida. Escolha uma imagem menor."},
        {declarado, "A imagem %1 é grande demais para ser lida. Escolha uma imagem menor."},
        {umGiga, "A imagem %1 é grande demais para ser lida. Escolha uma imagem menor."},
        {bmpDe192Mb, "A imagem %1 é grande demais para ser lida. Escolha uma imagem menor."},
        {soOFim, incompleta},
        {cinzaDeclarado, incompleta},
        {curto, incompleta},
        {quaseNoLimite, incompleta},
        {jpegCortado, incompleta},
        {pngCortado, incompleta},
        {fifo, "%1 não é um arquivo comum e não pode ser aberto. Escolha outro arquivo."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        EXPECT_EQ(guardaFoto(programa, numero, c.arquivo).toStdString(), u(c.mensagem).arg(c.arquivo).toStdString());
        // The old photo stays, and nothing else came in.
        EXPECT_EQ(QDir(programa + u("/FOTOS")).entryList(QDir::Files), QStringList{u("A2024-00001.JPG")});
        QFile f(programa + u("/FOTOS/A2024-00001.JPG"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == antes);
        EXPECT_EQ(QImageReader::allocationLimit(), limiteAntes);
    }
}

// The new photo takes its place before the old ones go: when it cannot (something in its place, a
// full disk), the person keeps the photo they had, nothing of the new one is left, and the box says why.
TEST_F(Gravacao, FotoNovaQueNaoEntraDeixaAAntiga)
{
    QImage nova(30, 40, QImage::Format_RGB32);
    nova.fill(Qt::red);
    const QString escolhida = doOperador.filePath(u("nova.jpg"));
    ASSERT_TRUE(nova.save(escolhida, "JPG"));
    DiscoPequeno disco(256);
    const struct {
        const char *nome;
        QString programa;   // "" where the test cannot have it (a disk to fill is mounted by root only)
        int erro;
    } casos[] = {
        {"algo no lugar da foto nova", pastaPrograma(), EISDIR},
        {"disco cheio", disco.montado() ? disco.path() : QString(), ENOSPC},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.programa.isEmpty()) continue;
        const QString programa = c.programa;
        QDir(programa).mkpath(u("FOTOS"));
        QImage antiga(30, 40, QImage::Format_RGB32);
        antiga.fill(Qt::blue);
        ASSERT_TRUE(antiga.save(programa + u("/FOTOS/A2024-00001.BMP"), "BMP"));
        if (c.erro == EISDIR) {
            // Something in the new photo's place that a rename cannot replace.
            ASSERT_TRUE(QDir(programa).mkpath(u("FOTOS/A2024-00001.JPG/dentro")));
        } else {
            ASSERT_TRUE(disco.enche());
        }

        EXPECT_EQ(guardaFoto(programa, u("A2024-00001"), escolhida).toStdString(),
                  (u("Não foi possível copiar a foto: ") + ui::motivoDoSistema(c.erro) + u(".")).toStdString());
        EXPECT_EQ(achaFoto(programa, u("A2024-00001")).caminho, programa + u("/FOTOS/A2024-00001.BMP"));
        EXPECT_EQ(QDir(programa + u("/FOTOS")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{u("A2024-00001.BMP")});

        // Once it can, the new one is the person's only photo.
        if (c.erro == EISDIR) {
            ASSERT_TRUE(QDir(programa + u("/FOTOS/A2024-00001.JPG")).removeRecursively());
        } else {
            ASSERT_TRUE(disco.esvazia());
        }
        EXPECT_EQ(guardaFoto(programa, u("A2024-00001"), escolhida), QString());
        EXPECT_EQ(achaFoto(programa, u("A2024-00001")).caminho, programa + u("/FOTOS/A2024-00001.JPG"));
        EXPECT_EQ(QDir(programa + u("/FOTOS")).entryList(QDir::Files), QStringList{u("A2024-00001.JPG")});
    }
}

// Every photo goes in written anew from its pixels, upright, at most 1024 pixels a side, in the
// format its name gives.
TEST_F(Gravacao, FotoGrandeGuardadaReduzidaNoFormatoDoNome)
{
    const QString programa = pastaPrograma();
    const int limiteAntes = QImageReader::allocationLimit();
    // A camera's 8000 x 8000 photo as a JPEG, a black one as a 24-bit BMP of 23 MB, a wide one, a PNG
    // named .jpg, a small BMP, a phone's portrait photo (stored as the sensor reads, sideways, with
    // the EXIF orientation 6) and a PNG with transparency named .jpg.
    QImage cinza(8000, 8000, QImage::Format_Grayscale8);
    cinza.fill(128);
    ASSERT_TRUE(cinza.save(programa + u("/grande.jpg"), "JPG"));
    cinza = QImage();
    bmpDeclarado(programa + u("/grande.bmp"), 2800, 2800, 8400LL * 2800);
    {
        QImage deLado(2016, 1512, QImage::Format_RGB32);
        deLado.fill(Qt::blue);
        ASSERT_TRUE(
            hostis::grava(programa + u("/retrato.jpg"), hostis::jpegComOrientacao(hostis::bytesDe(deLado, "JPG"), 6)));
        QImage vidro(100, 120, QImage::Format_ARGB32);
        vidro.fill(Qt::transparent);
        ASSERT_TRUE(vidro.save(programa + u("/vidro.jpg"), "PNG"));
    }
    QImage larga(3000, 600, QImage::Format_RGB32);
    larga.fill(Qt::green);
    ASSERT_TRUE(larga.save(programa + u("/larga.bmp"), "BMP"));
    QImage pequena(100, 120, QImage::Format_RGB32);
    pequena.fill(Qt::yellow);
    ASSERT_TRUE(pequena.save(programa + u("/png.jpg"), "PNG"));
    ASSERT_TRUE(pequena.save(programa + u("/pequena.bmp"), "BMP"));

    struct Caso { const char *origem, *numero, *guardada, *formato; QSize tamanho; };
    const Caso casos[] = {
        {"grande.jpg", "A2024-00001", "A2024-00001.JPG", "jpeg", {1024, 1024}},
        {"grande.bmp", "A2024-00002", "A2024-00002.BMP", "bmp", {1024, 1024}},
        {"retrato.jpg", "A2024-00006", "A2024-00006.JPG", "jpeg", {768, 1024}},
        {"vidro.jpg", "A2024-00007", "A2024-00007.JPG", "jpeg", {100, 120}},
        {"larga.bmp", "A2024-00003", "A2024-00003.BMP", "bmp", {1024, 204}},
        {"png.jpg", "A2024-00004", "A2024-00004.JPG", "jpeg", {100, 120}},
        {"pequena.bmp", "A2024-00005", "A2024-00005.BMP", "bmp", {100, 120}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.origem);
        EXPECT_EQ(guardaFoto(programa, u(c.numero), programa + u("/") + u(c.origem)), QString());
        const QString guardada = programa + u("/FOTOS/") + u(c.guardada);
        QImageReader r(guardada);
        r.setDecideFormatFromContent(true);
        EXPECT_EQ(r.format(), QByteArray(c.formato));
        EXPECT_EQ(r.size(), c.tamanho);
        EXPECT_FALSE(QImage(guardada).isNull());
        EXPECT_EQ(achaFoto(programa, u(c.numero)).caminho, guardada);
        EXPECT_EQ(QImageReader::allocationLimit(), limiteAntes);
    }
    // The small BMP holds its pixels as they were; what was transparent is white, as on paper.
    EXPECT_EQ(QImage(programa + u("/FOTOS/A2024-00005.BMP")).convertToFormat(QImage::Format_RGB32), pequena);
    const QImage vidro(programa + u("/FOTOS/A2024-00007.JPG"));
    EXPECT_EQ(vidro.pixel(50, 60), qRgb(255, 255, 255));
}

// Pictures whose text swells far past their pixels: a 64 x 64 PNG of some 300 KB carrying 300
// compressed text chunks of 1 MiB each, a JPEG carrying EXIF and 12 MB of comments, a 200 x 100 JPEG
// carrying 300 blocks of 60 KB of text where the decoder looks for how its colours are coded, and a
// 4 x 2 BMP whose pixels begin after 20 MB of text. Chosen as a photo, each costs no more memory than
// a small picture, and is stored as its pixels alone.
TEST_F(Gravacao, FotoGuardaSoOsPixelsSemIncharOTexto)
{
    const QString programa = pastaPrograma();
    const QString png = programa + u("/texto.jpg");
    ASSERT_TRUE(hostis::grava(png, hostis::pngComTextos(300)));
    ASSERT_LT(QFileInfo(png).size(), 400 * 1024);
    const QByteArray jpegLimpo = hostis::bytesDe(hostis::ruido(300), "JPG", 90);
    const QString jpeg = programa + u("/comentada.jpg");
    ASSERT_TRUE(hostis::grava(jpeg, hostis::jpegComComentarios(jpegLimpo, 200, 60000)));
    const QString jfif = programa + u("/jfif.jpg");
    ASSERT_TRUE(hostis::grava(
        jfif, hostis::jpegComSegmentos(hostis::bytesDe(hostis::ruido(200).copy(0, 0, 200, 100), "JPG", 90), 0xE0, 300,
                                       60000)));
    ASSERT_GT(QFileInfo(jfif).size(), 18000000);
    const QString bmp = programa + u("/texto.bmp");
    ASSERT_TRUE(hostis::grava(bmp, hostis::bmpComTextoAntes(4, 2, qRgb(0, 0, 255), 20000000)));

    // Each save in a process of its own, its peak memory measured: the text alone would take some
    // 1.5 GB.
    for (const auto &[origem, numero] : {std::pair{png, "A2024-00001"}, std::pair{jpeg, "A2024-00002"},
                                         std::pair{jfif, "A2024-00003"}, std::pair{bmp, "A2024-00004"}}) {
        SCOPED_TRACE(numero);
        const hostis::Medida m = hostis::medeMemoria([&] { return guardaFoto(programa, u(numero), origem).isEmpty(); });
        EXPECT_TRUE(m.certo) << "a foto não foi guardada";
        EXPECT_GE(m.kb, 0);
        EXPECT_LT(m.kb, 64 * 1024);
    }

    // The PNG stored as a JPEG of its pixels, with no text; so are the JPEGs, written anew without
    // the comments, the EXIF and the text; the BMP is its 4 x 2 pixels and headers alone.
    const QString foto1 = programa + u("/FOTOS/A2024-00001.JPG");
    QImageReader r(foto1);
    EXPECT_EQ(r.size(), QSize(64, 64));
    EXPECT_TRUE(r.textKeys().isEmpty()) << r.textKeys().join(u(",")).toStdString();
    EXPECT_LT(QFileInfo(foto1).size(), 16 * 1024);
    const auto conteudo = [&](const char *nome) {
        QFile f(programa + u("/FOTOS/") + u(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const auto &[nome, tamanho] :
         {std::pair{"A2024-00002.JPG", QSize(300, 300)}, std::pair{"A2024-00003.JPG", QSize(200, 100)}}) {
        SCOPED_TRACE(nome);
        const QByteArray foto = conteudo(nome);
        EXPECT_EQ(QImage::fromData(foto).size(), tamanho);
        EXPECT_LT(foto.size(), jpegLimpo.size() * 2);
        EXPECT_FALSE(foto.contains("Exif"));
        for (char c = 'a'; c <= 'z'; ++c) EXPECT_FALSE(foto.contains(QByteArray(100, c))) << c;
    }
    const QByteArray foto4 = conteudo("A2024-00004.BMP");
    EXPECT_EQ(foto4.size(), 54 + 2 * 12);
    EXPECT_EQ(QImage::fromData(foto4).pixel(3, 1), qRgb(0, 0, 255));
}

TEST_F(Gravacao, VizinhosPorNomeComHomonimos)
{
    // In name order: ANA, X(1), X(2), X(3), ZÉ.
    pessoa(u("A2024-00001"), u("X"));
    pessoa(u("A2024-00002"), u("ANA"));
    pessoa(u("A2024-00003"), u("X"));
    pessoa(u("A2024-00004"), u("ZÉ"));
    pessoa(u("A2024-00005"), u("X"));
    dao::Recordset rs = db().openTable(u("pessoal"));
    auto vai = [&](const char *nome, const char *mat, bool prox) {
        EXPECT_TRUE(vizinhoPorNome(rs, u(nome), u(mat), prox));
        return rs[u("matrícula")].toString();
    };
    EXPECT_EQ(vai("X", "A2024-00001", true), u("A2024-00003"));
    EXPECT_EQ(vai("X", "A2024-00005", true), u("A2024-00003"));   // the seek lands on the first X
    EXPECT_EQ(vai("X", "A2024-00003", false), u("A2024-00002"));  // the first X is skipped backwards
    EXPECT_EQ(vai("ZÉ", "A2024-00004", true), u("A2024-00002"));  // wraps
    EXPECT_EQ(vai("ANA", "A2024-00002", false), u("A2024-00004"));
    EXPECT_FALSE(vizinhoPorNome(rs, u("NINGUÉM"), u("A2024-00002"), true));
}

TEST(Listas, ItensFixos)
{
    // Tocantins last, after the 26 codes whose rows stored people keep.
    EXPECT_EQ(estados().size(), 28);
    EXPECT_EQ(estados()[26], u("SC"));
    EXPECT_EQ(estados().last(), u("TO"));
    EXPECT_EQ(cidades().size(), 84);
    EXPECT_EQ(cidades().removeDuplicates(), 0);
    EXPECT_EQ(tiposSangue().size(), 10);
    EXPECT_EQ(tiposSangue()[5], u(" AB  + "));
    EXPECT_EQ(escolaridades(), QStringList({u(" "), u("FUNDAMENTAL"), u("MÉDIO"), u("SUPERIOR")}));
}
