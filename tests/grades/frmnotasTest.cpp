// The grade window: opening, the student lookup and its grid, the grades loaded, typed and saved,
// the sheets and the hand-over to the transcript.
#include "FixtureNotas.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/RespondeCaixas.h"
#include "reports/frmumadata.h"
#include "schema/Layouts.h"
#include "tests/support/Modal.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <functional>
#include <sqlcipher/sqlite3.h>

// The fixture's current month is March, so the divisor box opens at 1, matching mediaPorMes(3).
TEST_F(FixtureNotas, AberturaListaSoAlunosEmOrdemEDivisorDoMes)
{
    auto &f = janela();
    EXPECT_EQ(f.txtano->text(), u("2024"));
    EXPECT_EQ(f.cbomediapor->currentText(), u("1"));   // March
    EXPECT_EQ(g.mediapor, 1);
    // Only three entries are listed, sorted by name. Each item is the name padded to 51 characters
    // followed by the registration number.
    ASSERT_EQ(f.cbonome->count(), 3);
    EXPECT_EQ(f.cbonome->itemText(0), u("ANA").leftJustified(51) + u("A2024-00003"));
    EXPECT_EQ(f.cbonome->itemText(2), u("MARIA SILVA").leftJustified(51) + u("A2024-00001"));
    // Confirm and the grade frame stay off until a student has been found.
    EXPECT_FALSE(f.cmdconfirma->isEnabled());
    EXPECT_FALSE(f.Frame2->isEnabled());
}

TEST_F(FixtureNotas, LocalizacoesRecusadasComSuasMensagens)
{
    struct Caso {
        const char *nome, *matricula, *mensagem;
    };
    // Each case gives the name box text, the registration box text and the refusal message
    // expected. "A2024-0001" is one character short of the eleven the other numbers have.
    const Caso casos[] = {
        {"", "", "Você deve escolher um nome ou digitar uma matrícula."},
        {"", "A2024-0001", "Faltando caracter."},
        {"", "A2024-00099", "Matrícula  A2024-00099 não encontrada"},
        {"FULANO", "A2024-00099", "O nome FULANO não está cadastrado. Favor conferir."},
        {"", "F2024-00001", "Matrícula inválida."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        auto &f = janela();
        f.cbonome->setEditText(u(c.nome));
        f.txtmatrícula->setText(u(c.matricula));
        caixas->espera(u(c.mensagem));
        COM_CAIXAS(f.cmdlocalizar_Click());
        // After every refusal the course box stays empty and the lookup button stays enabled.
        EXPECT_TRUE(f.txtcurso->text().trimmed().isEmpty());
        EXPECT_TRUE(f.cmdlocalizar->isEnabled());
        // The window is unloaded so the next case's janela() starts from a fresh one.
        Unload<frmnotas>();
    }
}

TEST_F(FixtureNotas, GradeEmpacotadaComASituacaoDosBotoes)
{
    localiza("A2024-00001");
    auto &f = janela();
    EXPECT_EQ(f.txtcurso->text(), u("INFORMÁTICA"));
    EXPECT_EQ(f.txtcódigocurso->text(), u("01"));
    EXPECT_EQ(f.cbonome->currentText(), u("MARIA SILVA"));
    EXPECT_EQ(f.lblsérie->text(), u("Ano/Série: 1ª SÉRIE"));
    EXPECT_EQ(f.txtpai->text(), u("PEDRO"));
    EXPECT_EQ(f.txtmãe->text(), u(""));
    EXPECT_EQ(f.msknascimento->text(), u("04/05/2010"));
    // Only slots 1, 3, 5 and 10 are shown, packed one under another with no gaps. The i-th shown
    // row sits at 480 + 360·i twips, so row 10, the fourth shown, is at 1560.
    const int mostradas[] = {1, 3, 5, 10};
    for (int i = 0; i < 4; ++i) {
        const int k = mostradas[i];
        EXPECT_TRUE(f.linhaMostrada(k)) << k;
        EXPECT_EQ(f.linhas[k - 1].lbl->y(), ui::twips(480 + 360 * i)) << k;
        EXPECT_EQ(f.linhas[k - 1].nota[2]->y(), ui::twips(480 + 360 * i)) << k;
    }
    EXPECT_FALSE(f.linhaMostrada(2));
    EXPECT_EQ(f.linhas[0].lbl->text(), u("PORTUGUÊS"));
    EXPECT_EQ(f.linhas[0].carga->text(), u("80"));
    EXPECT_EQ(f.linhas[4].carga->text(), u(" "));
    EXPECT_EQ(g.cargaincompleta.toString(), u("NOK"));   // slot 5 has no workload
    EXPECT_FALSE(f.cmdlocalizar->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{f.cmdconfirma, f.cmdimprimir, f.cmdhistorico, f.cmdindividual, f.frmopt})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(f.lblmédia->isHidden());
    // With no stored grades the boxes show "0" and the average is 0,00. That is under floor 3, so
    // the row fails.
    EXPECT_EQ(f.linhas[0].nota[0]->text(), u("0"));
    EXPECT_EQ(f.linhas[0].media->text(), u("0,00"));
    EXPECT_EQ(f.linhas[0].situacao->text(), u("Reprovado"));

    // The reset of the registration box hides every row and heading again.
    f.LimpaGrade();
    // All 18 subject rows go hidden again after the reset.
    for (int k = 1; k <= 18; ++k) EXPECT_FALSE(f.linhaMostrada(k));
    EXPECT_TRUE(f.lblmédia->isHidden());
    EXPECT_TRUE(f.cmdlocalizar->isEnabled());
    EXPECT_FALSE(f.cmdconfirma->isEnabled());
}

TEST_F(FixtureNotas, NomesDeMateriaInteirosNaColunaEstreitandoALetra)
{
    // The subject grid takes 40 characters: each name shows whole, in the room up to the first grade box.
    const QString longos[] = {u("LÍNGUA PORTUGUESA E LITERATURA"), u("EDUCAÇÃO FÍSICA E DESPORTOS ESCOLARES II"),
                              QString(40, u'W')};
    // Course "03" turns on three slots whose names are long. The third is 40 'W's, a wide letter.
    std::map<QString, dao::Variant> curso{{u("Cód_Curso"), u("03")}, {u("Nome_Curso"), u("LETRAS")}};
    for (int k = 1; k <= 3; ++k) {
        curso[u("opt") + QString::number(k)] = true;
        curso[u("matéria") + QString::number(k)] = longos[k - 1];
    }
    insere(u("cursos"), curso);
    aluno("A2024-00004", "LUÍSA", "LETRAS");
    AbreBanco();

    localiza("A2024-00004");
    auto &f = janela();
    for (int k = 1; k <= 3; ++k) {
        QLabel *r = f.linhas[k - 1].lbl;
        EXPECT_EQ(r->text(), longos[k - 1]) << k;
        // Each label ends at or before the first grade box and its text fits the label's width.
        // The font is narrowed rather than the name cut.
        EXPECT_LE(r->x() + r->width(), f.linhas[k - 1].nota[0]->x()) << k;
        EXPECT_LE(QFontMetrics(r->font()).horizontalAdvance(r->text()), r->width()) << k;
    }

    // The next student's short names have the window's own face again.
    f.LimpaGrade();
    localiza("A2024-00001");
    EXPECT_EQ(f.linhas[0].lbl->text(), u("PORTUGUÊS"));
    // After a student with short names, the label font returns to the grade frame's own font.
    EXPECT_EQ(f.linhas[0].lbl->font(), f.Frame2->font());
}

TEST_F(FixtureNotas, CursoComAspaNaoEncontradoECursoSemMateria)
{
    // Student A2024-00002's course is not found. Printing stays on, but confirm and history are
    // off, no row shows, and the boxes keep their "0".
    caixas->espera(u("Curso não encontrado."));
    localiza("A2024-00002");
    auto &f = janela();
    EXPECT_TRUE(f.cmdlocalizar->isEnabled());
    EXPECT_FALSE(f.cmdconfirma->isEnabled());
    EXPECT_TRUE(f.cmdimprimir->isEnabled());
    EXPECT_FALSE(f.cmdhistorico->isEnabled());
    for (int k = 1; k <= 18; ++k) EXPECT_FALSE(f.linhaMostrada(k));
    EXPECT_EQ(f.linhas[0].nota[0]->text(), u("0"));

    // Student A2024-00003's course has no valid subject. History stays available but confirm does
    // not.
    caixas->espera(u("Não existe Matéria cadastrada ou válida para este curso."));
    f.LimpaGrade();
    localiza("A2024-00003");
    EXPECT_FALSE(f.cmdconfirma->isEnabled());
    EXPECT_TRUE(f.cmdhistorico->isEnabled());
    // Nothing of the earlier student stays in a carrier the sheets read.
    EXPECT_EQ(f.cbonome->currentText(), u("ANA"));
}

TEST_F(FixtureNotas, CarregaDigitaGravaERecarrega)
{
    // A 2023 row is stored as well, so the load must pick the row of the year in txtano (2024).
    insere(u("notas"), {{u("matrícula"), u("A2024-00001")}, {u("ano"), u("2023")}, {u("matéria1_nota1"), u("9")}});
    insere(u("notas"), {{u("matrícula"), u("A2024-00001")}, {u("ano"), u("2024")}, {u("matéria1_nota1"), u("7,5")},
                        {u("matéria3_nota1"), u("2")}, {u("rec3"), u(" ")}, {u("matéria2_nota1"), u("6")}});
    AbreBanco();
    localiza("A2024-00001");
    auto &f = janela();
    EXPECT_EQ(f.linhas[0].nota[0]->text(), u("7,5"));
    EXPECT_EQ(f.linhas[0].media->text(), u("7,50"));
    // Slot 2 is not shown, so its stored 6 never reaches the box.
    EXPECT_EQ(f.linhas[1].nota[0]->text(), u("0"));   // a hidden row is not loaded
    EXPECT_EQ(f.linhas[2].rec->text(), u(""));

    // The first click enters editing: the caption changes, the grid opens and the lookup frame
    // closes.
    f.cmdconfirma_Click();
    EXPECT_EQ(f.cmdconfirma->text(), u("Con&firma"));
    EXPECT_TRUE(f.Frame2->isEnabled());
    EXPECT_FALSE(f.Frame1->isEnabled());
    f.linhas[2].nota[0]->setText(u("4"));
    f.linhas[2].nota[1]->setText(u("4"));
    f.linhas[2].nota[2]->setText(u("4"));
    f.linhas[2].nota[3]->setText(u("4"));
    // Four 4s with March's divisor 1 give 16,00.
    EXPECT_EQ(f.linhas[2].media->text(), u("16,00"));   // divisor 1 in March
    f.cbomediapor->setCurrentText(u("4"));
    // With divisor 4 the same boxes give 16 / 4 = 4,00. That is in the band, so the recovery box
    // shows, and the recovery grade 6 (at least 5) then makes the row pass.
    EXPECT_EQ(f.linhas[2].media->text(), u("4,00"));
    EXPECT_EQ(f.linhas[2].situacao->text(), u("Recuperação"));
    EXPECT_FALSE(f.linhas[2].rec->isHidden());
    f.linhas[2].rec->setText(u("6"));
    EXPECT_EQ(f.linhas[2].situacao->text(), u("Aprovado"));
    // The second click saves and returns to the lookup state with the grid locked.
    f.cmdconfirma_Click();
    EXPECT_EQ(f.cmdconfirma->text(), u("Lançar &Notas"));
    EXPECT_FALSE(f.Frame2->isEnabled());
    EXPECT_TRUE(f.cmdimprimir->isEnabled());

    const auto linhas = db().select(u("SELECT \"ano\", \"matéria3_nota4\", \"rec3\", \"rec1\", \"matéria2_nota1\" FROM \"notas\" "
                                      "WHERE \"matrícula\" = 'A2024-00001' ORDER BY \"ano\""));
    ASSERT_EQ(linhas.rows.size(), 2u);
    EXPECT_EQ(linhas.rows[1][1].toString(), u("4"));
    EXPECT_EQ(linhas.rows[1][2].toString(), u("6"));
    // Row 1's empty recovery box is stored as a single space.
    EXPECT_EQ(linhas.rows[1][3].toString(), u(" "));
    EXPECT_EQ(linhas.rows[1][4].toString(), u("6"));   // a hidden row keeps its stored grade

    // Reloaded, the window shows what was saved.
    Unload<frmnotas>();
    localiza("A2024-00001");
    EXPECT_EQ(janela().linhas[2].nota[3]->text(), u("4"));
    EXPECT_EQ(janela().linhas[2].rec->text(), u("6"));

    // Another year adds one row.
    janela().txtano->setText(u("2025"));
    janela().cmdconfirma_Click();
    janela().cmdconfirma_Click();
    EXPECT_EQ(db().count(u("notas")), 3);
}

TEST_F(FixtureNotas, GravacaoQueFalhaNaoMudaNadaEDeixaEditar)
{
    localiza("A2024-00001");
    auto &f = janela();
    f.cmdconfirma_Click();
    f.linhas[0].nota[0]->setText(u("8"));
    f.linhas[9].rec->setText(u("1234567"));   // row 10's box holds more than the field
    // The expected box text is the error number, " - " and the description DaoError builds for
    // field rec10.
    caixas->espera(QString::number(3163) + u(" - ") + dao::DaoError::make(3163, u("rec10")).description(), 1);
    COM_CAIXAS(f.cmdconfirma_Click());
    // Nothing is written: row 1's new grade 8 is lost along with the oversized recovery grade, and
    // the window stays in editing.
    EXPECT_EQ(db().count(u("notas")), 0);
    EXPECT_EQ(f.cmdconfirma->text(), u("Con&firma"));
    EXPECT_TRUE(f.Frame2->isEnabled());
    f.linhas[9].rec->setText(u("7"));
    // Once row 10's recovery grade fits, the same save inserts one row.
    f.cmdconfirma_Click();
    EXPECT_EQ(db().count(u("notas")), 1);
}

// The frames and "Volta&r" as the save finds them: seen from the database write itself, and from
// the message of a save that fails.
TEST_F(FixtureNotas, GravacaoTravaOsQuadrosEOVoltarEnquantoCorre)
{
    localiza("A2024-00001");
    auto &f = janela();
    // Snapshot of the lookup frame, the grade frame and "Volta&r", in that order.
    auto estados = [&f] {
        return QList<bool>{f.Frame1->isEnabled(), f.Frame2->isEnabled(), f.CmdVoltar->isEnabled()};
    };
    QList<QList<bool>> durante;
    // SQLite passes this carrier back as the void pointer, giving the callback the list to fill
    // and the snapshot to take.
    struct Gancho {
        QList<QList<bool>> *durante;
        std::function<QList<bool>()> estados;
    } gancho{&durante, estados};
    // SQLite calls the callback for each row written on this connection. Only writes to "notas"
    // are recorded, so each entry is the window state at the moment of a grade write.
    sqlite3_update_hook(
        db().handle(),
        [](void *g, int, const char *, const char *tabela, sqlite3_int64) {
            auto *h = static_cast<Gancho *>(g);
            if (QString::fromUtf8(tabela) == u("notas")) *h->durante << h->estados();
        },
        &gancho);
    f.cmdconfirma_Click();
    f.linhas[0].nota[0]->setText(u("8"));
    f.cmdconfirma_Click();
    // The hook is removed before gancho, a local, goes out of scope, so no later write reaches a
    // dead object.
    sqlite3_update_hook(db().handle(), nullptr, nullptr);
    ASSERT_FALSE(durante.isEmpty());
    for (const QList<bool> &e : durante) EXPECT_EQ(e, (QList<bool>{false, false, false}));
    EXPECT_EQ(estados(), (QList<bool>{true, false, true}));   // after: the lookup and "Volta&r" back, the grid locked

    // A save that fails: locked while its message shows, then the grid given back as it stood.
    struct Olha : ui::RespondeCaixas {
        // Previous responder, which stays in charge of answering the boxes the test expects.
        ui::RespondeCaixas *resto = nullptr;
        std::function<QList<bool>()> estados;
        QList<QList<bool>> vistos;
        // Records the window state as each box appears, then hands the box on so the expected
        // answers still apply.
        void responde(ui::CaixaVista &c) override
        {
            vistos << estados();
            resto->responde(c);
        }
    } olha;
    olha.estados = estados;
    f.cmdconfirma_Click();
    f.linhas[9].rec->setText(u("1234567"));
    caixas->espera(QString::number(3163) + u(" - ") + dao::DaoError::make(3163, u("rec10")).description(), 1);
    // The responder instala returns is put back after the click, restoring the fixture's box
    // handling.
    olha.resto = ui::RespondeCaixas::instala(&olha);
    f.cmdconfirma_Click();
    ui::RespondeCaixas::instala(olha.resto);
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(olha.vistos, (QList<QList<bool>>{{false, false, false}}));
    // After the failed save the grid is open again and "Volta&r" is back, while the lookup stays
    // locked.
    EXPECT_EQ(estados(), (QList<bool>{false, true, true}));
    EXPECT_EQ(f.cmdconfirma->text(), u("Con&firma"));
}

TEST_F(FixtureNotas, SemDireitoDeAlterarNaoLancaNemEnvia)
{
    localiza("A2024-00001");
    // The right is removed after the lookup, so only the edit and hand-over buttons meet it.
    g.diraltera_A = false;
    auto &f = janela();
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    COM_CAIXAS(f.cmdconfirma_Click());
    EXPECT_EQ(f.cmdconfirma->text(), u("Lançar &Notas"));
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    COM_CAIXAS(f.cmdhistorico_Click());
    // The hand-over is refused with the same message and writes no transcript row.
    EXPECT_EQ(db().count(u("historico")), 0);
}

TEST_F(FixtureNotas, EnviaOAnoAoHistorico)
{
    insere(u("notas"), {{u("matrícula"), u("A2024-00001")}, {u("ano"), u("2024")}, {u("matéria1_nota1"), u("8")},
                        {u("matéria1_nota2"), u("8")}});
    AbreBanco();
    localiza("A2024-00001");
    auto &f = janela();
    // Divisor 2 makes slot 1's average (8 + 8) / 2 = 8,00, the value expected in médiafin1.
    f.cbomediapor->setCurrentText(u("2"));
    // When the date dialog opens, it is given 10 March 2024 and confirmed.
    quandoAbrir<frmumadata>([](frmumadata &d) {
        d.Data1->setDate(QDate(2024, 3, 10));
        d.cmdok_Click();
    });
    COM_CAIXAS(f.cmdhistorico_Click());
    auto &rs = g.rshistorico;
    rs.setIndex(u("Primarykey"));
    // The key sought is the registration number followed by the year.
    rs.seek(u("="), u("A2024-000012024"));
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.value(u("Matrícula2")).toString(), u("A2024-00001"));
    EXPECT_EQ(rs.value(u("Nome")).toString(), u("MARIA SILVA"));
    EXPECT_EQ(rs.value(u("curso")).toString(), u("INFORMÁTICA"));
    EXPECT_EQ(rs.value(u("matéria1")).toString(), u("PORTUGUÊS"));
    EXPECT_EQ(rs.value(u("médiafin1")).toString(), u("8,00"));
    EXPECT_EQ(rs.value(u("carga1")).toString(), u("80"));
    EXPECT_EQ(rs.value(u("matéria10")).toString(), u("ARTES"));
    // Slot 2 is not shown for this course, so its transcript column stays null.
    EXPECT_TRUE(rs.value(u("matéria2")).isNull());
    EXPECT_EQ(rs.value(u("data_conclusão")).toDateTime().date(), QDate(2024, 3, 10));
    EXPECT_EQ(rs.value(u("nascimento")).toDateTime().date(), QDate(2010, 5, 4));

    // A second hand-over asks first; No keeps the row.
    quandoAbrir<frmumadata>([](frmumadata &d) { d.cmdok_Click(); });
    caixas->espera(u("Já existe histórico deste aluno para o ano 2024. Deseja substituí-lo?"), vbNo);
    COM_CAIXAS(f.cmdhistorico_Click());
    EXPECT_EQ(db().count(u("historico")), 1);
    EXPECT_EQ(db().scalar(u("SELECT \"médiafin1\" FROM \"historico\"")).toString(), u("8,00"));

    // Yes replaces it with the averages shown now.
    f.cbomediapor->setCurrentText(u("4"));
    quandoAbrir<frmumadata>([](frmumadata &d) { d.cmdok_Click(); });
    caixas->espera(u("Já existe histórico deste aluno para o ano 2024. Deseja substituí-lo?"), vbYes);
    COM_CAIXAS(f.cmdhistorico_Click());
    EXPECT_EQ(db().count(u("historico")), 1);
    EXPECT_EQ(db().scalar(u("SELECT \"médiafin1\" FROM \"historico\"")).toString(), u("4,00"));
}

// The widest course name the course window takes and the widest school name the school record
// holds reach the transcript whole.
TEST_F(FixtureNotas, EnviaAoHistoricoOCursoEAEscolaDeNomesMaisLongos)
{
    const QString curso = u("ENSINO MÉDIO TÉCNICO EM ADMINISTRAÇÃO E LOGÍSTICAS");
    // The course name is exactly as long as the Nome_Curso field allows.
    ASSERT_EQ(curso.size(), schema::layoutAtual(u("cursos")).campo(u("Nome_Curso"))->size);
    // The school name is padded with a non-ASCII letter, then cut to the firma field's size, so it
    // fills the field and includes multi-byte characters.
    const QString escola =
        (u("CENTRO EDUCACIONAL INTEGRADO NOSSA SENHORA APARECIDA DO PERPÉTUO SOCORRO ") + QString(100, QChar(0x00C9)))
            .left(schema::layoutAtual(u("empresa")).campo(u("firma"))->size);
    insere(u("cursos"), {{u("Cód_Curso"), u("03")},
                         {u("Nome_Curso"), curso},
                         {u("matéria1"), u("PORTUGUÊS")},
                         {u("carga1"), 80},
                         {u("opt1"), true}});
    insere(u("empresa"),
           {{u("cnpj"), u("1")}, {u("firma"), escola}, {u("cidade"), u("RECIFE")}, {u("estado"), u("PE")}});
    aluno("A2024-00010", "LUÍSA", curso.toUtf8().constData());
    AbreBanco();
    localiza("A2024-00010");
    quandoAbrir<frmumadata>([](frmumadata &d) { d.cmdok_Click(); });
    COM_CAIXAS(janela().cmdhistorico_Click());
    EXPECT_EQ(db().scalar(u("SELECT \"curso\" FROM \"historico\"")).toString().toStdString(), curso.toStdString());
    EXPECT_EQ(db().scalar(u("SELECT \"firma\" FROM \"historico\"")).toString().toStdString(), escola.toStdString());
    EXPECT_EQ(db().scalar(u("SELECT \"matéria1\" FROM \"historico\"")).toString(), u("PORTUGUÊS"));
}

TEST_F(FixtureNotas, FichasDesenhadasDasCaixasMaisAbaixoNaPosicao2)
{
    localiza("A2024-00001");
    auto &f = janela();
    f.cmdimprimir_Click();
    QStringList textos = impressora->textos();
    EXPECT_TRUE(textos.contains(u("BOLETIM DE NOTAS")));
    EXPECT_TRUE(textos.contains(u("PORTUGUÊS")));
    EXPECT_TRUE(textos.contains(u("Reprovado")));
    // Top of the first drawing operation of the report sheet.
    double topo1 = impressora->operacoes().first().y1;
    // Position 2 is chosen before the individual sheet is drawn, and its title must then sit lower
    // than the first sheet's top.
    f.opt2->setChecked(true);
    f.cmdindividual_Click();
    textos = impressora->textos();
    EXPECT_TRUE(textos.contains(u("FICHA INDIVIDUAL")));
    // The workload warning appears because slot 5 has no workload in this course.
    EXPECT_TRUE(textos.contains(u("Carga horária incompleta no cadastro do curso.")));
    double topo2 = 0;
    for (const auto &op : impressora->operacoes())
        if (op.texto == u("FICHA INDIVIDUAL")) topo2 = op.y1;
    EXPECT_GT(topo2, topo1);
    EXPECT_EQ(impressora->documentosFechados(), 2);
    // Each job under the sheet's name in the printer's queue.
    EXPECT_EQ(impressora->titulos(),
              (QStringList{u("Korvandile - Boletim de Notas"), u("Korvandile - Ficha Individual de Notas")}));
}

TEST_F(FixtureNotas, SemSlot1AsLinhasSobemEAs16a18GuardamNosSeusCampos)
{
    // Course "03" uses slots 2, 4, 16 and 18, each with workload 40. The keys here and in the
    // grade row are capitalised differently from other tests.
    std::map<QString, dao::Variant> curso{{u("Cód_Curso"), u("03")}, {u("Nome_Curso"), u("TÉCNICO")}};
    for (int k : {2, 4, 16, 18}) {
        const QString sk = QString::number(k);
        curso[u("opt") + sk] = true;
        curso[u("Matéria") + sk] = u("MATÉRIA ") + sk;
        curso[u("carga") + sk] = 40;
    }
    insere(u("cursos"), curso);
    // A student without parents, birth or enrolment date: nothing of the student before stays.
    insere(u("pessoal"), {{u("matrícula"), u("A2024-00004")}, {u("nome"), u("BIA")}, {u("curso"), u("TÉCNICO")}});
    insere(u("notas"), {{u("matrícula"), u("A2024-00004")}, {u("ano"), u("2024")}, {u("Matéria16_nota2"), u("9")},
                        {u("Rec18"), u("4")}});
    AbreBanco();
    // MARIA SILVA is shown first, so any field the next lookup fails to clear would still hold her
    // data.
    localiza("A2024-00001");
    auto &f = janela();
    f.LimpaGrade();
    localiza("A2024-00004");

    const int mostradas[] = {2, 4, 16, 18};
    for (int i = 0; i < 4; ++i) {
        const int k = mostradas[i];
        EXPECT_TRUE(f.linhaMostrada(k)) << k;
        // Slot 2, the first shown, takes the top position at 480 twips.
        EXPECT_EQ(f.linhas[k - 1].lbl->y(), ui::twips(480 + 360 * i)) << k;
    }
    EXPECT_FALSE(f.linhaMostrada(1));
    EXPECT_EQ(f.linhas[15].nota[1]->text(), u("9"));
    EXPECT_EQ(f.linhas[17].rec->text(), u("4"));
    // Every shown slot has a workload, so the incomplete marker is two spaces, not "NOK".
    EXPECT_EQ(g.cargaincompleta.toString(), u("  "));
    for (QLineEdit *c : {f.txtpai, f.txtnascimento, f.txtdatamatricula, f.txtcidadenasc, f.txtturma})
        EXPECT_EQ(c->text(), u("")) << c->objectName().toStdString();
    // The date mask is empty once its placeholder '_' and '/' characters are removed.
    EXPECT_TRUE(f.msknascimento->text().remove(QLatin1Char('_')).remove(QLatin1Char('/')).isEmpty());
    EXPECT_EQ(f.lblsérie->text(), u("Ano/Série: "));

    // Row 18's first grade is set to 3 and saved. The stored grade for slot 16 and the recovery
    // grade for slot 18 must survive into the same row.
    f.cmdconfirma_Click();
    f.linhas[17].nota[0]->setText(u("3"));
    f.cmdconfirma_Click();
    const auto linha = db().select(u("SELECT \"Matéria18_nota1\", \"Matéria16_nota2\", \"Rec18\" FROM \"notas\""));
    ASSERT_EQ(linha.rows.size(), 1u);
    EXPECT_EQ(linha.rows[0][0].toString(), u("3"));
    EXPECT_EQ(linha.rows[0][1].toString(), u("9"));
    EXPECT_EQ(linha.rows[0][2].toString(), u("4"));

    // Both boxes blank after a student was shown: every button on a student and the frame go off.
    f.cbonome->setEditText(QString());
    f.txtmatrícula->setText(QString());
    caixas->espera(u("Você deve escolher um nome ou digitar uma matrícula."));
    COM_CAIXAS(f.cmdlocalizar_Click());
    for (QWidget *w : std::initializer_list<QWidget *>{f.cmdconfirma, f.cmdimprimir, f.cmdhistorico, f.cmdindividual, f.frmopt})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(f.lblmédia->isHidden());   // the headings stay as they were
}
