// The layouts of a new database, and every upgrade step on a file of the layout before it.
#include "FixtureEsquema.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/MsgBox.h"
#include "schema/AlteraTabelas.h"
#include "schema/Senhas.h"
#include "schema/confirmadados.h"

#include <QFile>
#include <QFileInfo>

using schema::TabelaLayout;

namespace {

// Every field and index of the latest layout, with its type and size, and nothing else.
void confereLayoutAtual(dao::Database &db, const TabelaLayout &esperado)
{
    // The trace names the table, so a failure in the loops below says which layout was being
    // checked; an ASSERT here returns only from this helper, and the caller goes on to its next
    // table.
    SCOPED_TRACE(esperado.nome.toStdString());
    ASSERT_TRUE(db.tableExists(esperado.nome));
    const auto campos = db.fields(esperado.nome);
    // Counting first catches a field the file lacks even when every field it has matches; the
    // message lists the file's own field names, built with nomes.
    EXPECT_EQ(campos.size(), esperado.campos.size()) << nomes(campos).join(",").toStdString();
    for (const auto &f : campos) {
        // Each of the file's fields is looked up by name in the expected layout; a null result
        // means the file has a field the layout does not, reported on the next line.
        const dao::FieldDef *e = esperado.campo(f.name);
        ASSERT_NE(e, nullptr) << "campo a mais: " << f.name.toStdString();
        EXPECT_EQ(f.type, e->type) << f.name.toStdString();
        // Size is compared only for text fields, so a layout may give 0 as the size of a date or
        // number field, as the FieldDef{..., dbDate, 0} in the tests below does.
        if (f.type == dao::dbText) {
            EXPECT_EQ(f.size, e->size) << f.name.toStdString();
        }
    }
    // Indexes are checked by count and then by name and field, both without case; the loop walks
    // the expected indexes, so an extra index under another name shows only through the count.
    const auto indices = db.indexes(esperado.nome);
    EXPECT_EQ(indices.size(), esperado.indices.size());
    for (const auto &i : esperado.indices) {
        bool achou = false;
        // Once achou is true, || skips the comparison for the remaining entries.
        for (const auto &x : indices)
            achou = achou || (x.name.compare(i.name, Qt::CaseInsensitive) == 0
                              && x.field.compare(i.field, Qt::CaseInsensitive) == 0);
        EXPECT_TRUE(achou) << "índice " << i.name.toStdString();
    }
}

} // namespace

// Both origins must pass the same checks, so the shipped file and the one built by
// criaBancoVazioEm are held to one layout.
TEST_F(FixtureEsquema, BancoVazioTemCadaTabelaNoLayoutAtualEPartidaSemPassos)
{
    // The file the build ships, and one made here: both at the latest layout, and a first start on
    // them shows nothing and changes nothing.
    for (const QString &origem : {QStringLiteral(KVD_BANCO_VAZIO), QString()}) {
        // An empty origin stands for the file built here; the trace prints it as an empty string.
        SCOPED_TRACE(origem.toStdString());
        reinicia();
        // The file is removed before each pass, so the second origin never sees the file the first
        // one left.
        QFile::remove(arquivo());
        // The copy must succeed, or the checks after it would run on whatever file the fixture
        // already had.
        if (origem.isEmpty())
            criaBancoVazioEm(arquivo(), senha());
        else
            ASSERT_TRUE(QFile::copy(origem, arquivo()));
        EXPECT_FALSE(dao::Database::isPlainDatabase(arquivo()));
        // abre gives false here; in the step tests below it gives true on the starts whose step
        // asks for a restart.
        EXPECT_FALSE(abre());
        EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
        EXPECT_TRUE(schema::esquemaAtual());
        // Every table of the latest layouts must exist, match field by field and index by index,
        // and hold no rows.
        for (const auto &t : schema::layoutsAtuais()) {
            confereLayoutAtual(db(), t);
            EXPECT_EQ(db().count(t.nome), 0);
        }
    }
}

// No school starts under the key the program ships with, whatever its caller decided: the maker of a
// school's file refuses that key, in the program folder or anywhere else, and writes nothing. The empty
// database the program ships, under that key, is made anywhere but in the program folder.
TEST_F(FixtureEsquema, NenhumaEscolaNasceSobAChaveDistribuida)
{
    // The key the program ships with, and a destination in the operator's folder rather than the
    // program's.
    const QString original = ui::Configuracao::senhaBancoOriginal(), fora = doOperador.filePath(u("escola.mdb"));
    for (const QString &destino : {arquivo(), fora}) {
        SCOPED_TRACE(destino.toStdString());
        QFile::remove(destino);
        // criaBancoVazio must throw for both destinations; reaching ADD_FAILURE means it returned
        // normally under the shipped key.
        try {
            schema::criaBancoVazio(destino, original);
            ADD_FAILURE() << "criado sob a chave com que o programa é distribuído";
        } catch (const dao::DaoError &e) {
            // The refusal is matched by its whole description, so a change to that text fails
            // here.
            EXPECT_EQ(e.description(), u("a chave com que o programa é distribuído, a mesma em todas as instalações, "
                                         "não guarda escola nenhuma"));
        }
        // A refused creation must leave no file behind, in either folder.
        EXPECT_FALSE(QFileInfo::exists(destino));
    }
    // criaBancoDistribuido refuses the program folder and writes nothing there, yet makes the file
    // in the operator's folder, where fileKey with the shipped key reports the whole file
    // readable.
    EXPECT_THROW(schema::criaBancoDistribuido(arquivo()), dao::DaoError);
    EXPECT_FALSE(QFileInfo::exists(arquivo()));
    schema::criaBancoDistribuido(fora);
    EXPECT_EQ(dao::Database::fileKey(fora, {original}).outcome, dao::Database::FileKey::Whole);
}

TEST_F(FixtureEsquema, CriadoresFazemAsTabelasComoNasceram)
{
    // A file without the program's own tables: each creator makes its table at its first layout;
    // the steps after them then bring `boleto` and `historico` to the latest one, a start each.
    criaBanco([](QList<TabelaLayout> &l) {
        // These seven tables are taken out of the layouts before the file is made, so every one of
        // them has to come from its creator during the starts below.
        for (auto t : {"morto", "historico", "declara_e_diploma", "boleto", "atemp_sempgt", "caixa", "opusua"})
            tiraTabela(l, u(t));
    });
    // espera registers the text the start must show; the check after abre is that verificaFim
    // comes back empty.
    caixas->espera(u("O seu Sistema Korvandile foi atualizado com sucesso. Precisa ser reiniciado."));
    EXPECT_TRUE(abre());
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();

    reabreParaConferir();
    confereLayoutAtual(db(), schema::layoutMorto());
    // historico is checked at its creation layout, since its later steps run on later starts.
    TabelaLayout historico = schema::layoutHistoricoCriacao();
    confereLayoutAtual(db(), historico);
    TabelaLayout boleto = schema::layoutBoletoCriacao();
    // boleto already has the colunasBoletoOutros step applied, because that step ran in this same
    // start.
    boleto.campos << schema::colunasBoletoOutros();
    confereLayoutAtual(db(), boleto);
    EXPECT_FALSE(db().tableExists(u("caixa")));   // its creator comes after the step that ended this start

    // Each later start: one transcript step, then the tables after them and the operators table.
    const QString historicoMsg = u("O seu Sistema Korvandile foi atualizado para inclusão no histórico de mais 3 ou 5 "
                                   "Matérias. Precisa ser reiniciado.");
    // Three more starts, each one step that asks for a restart: the transcript message twice, then
    // the Histórico table message.
    for (const QString &msg : {historicoMsg, historicoMsg,
                               u("O Sistema Korvandile foi atualizado com sucesso na tabela Histórico. O mesmo "
                                 "precisa ser reiniciado.")}) {
        reinicia();
        caixas->limpa();
        caixas->espera(msg);
        EXPECT_TRUE(abre());
        EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();
    }
    // The fourth start shows the operators table message, yet abre gives false: this box does not
    // come from a step that asks for a restart.
    reinicia();
    caixas->limpa();
    caixas->espera(u("Tabela Criada de Usuário."));
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();
    // From this start on, every table stands at the latest layout.
    for (const auto &t : schema::layoutsAtuais()) confereLayoutAtual(db(), t);

    // A fifth start must show nothing at all.
    reinicia();
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty());
}

// One upgrade step: the table it changes, the columns a file from before the step lacks, a column
// filled before the start to see that rows survive, and the exact box text.
struct CasoPasso {
    const char *tabela;
    QStringList faltam;        // columns the older file lacks (the step adds them, in this order)
    const char *campoGuardado; // a column of the older file that holds a value before and after
    const char *mensagem;
};

// Lets gtest print a case by its table name instead of its raw bytes.
void PrintTo(const CasoPasso &c, std::ostream *os) { *os << c.tabela; }

class PassoDeAtualizacao : public FixtureEsquema, public ::testing::WithParamInterface<CasoPasso> {};

TEST_P(PassoDeAtualizacao, AcrescentaAsColunasGuardaAsLinhasEPedeReinicio)
{
    const CasoPasso c = GetParam();
    const QString tabela = u(c.tabela), guardado = u(c.campoGuardado);
    // The file is made without the step's columns, holding two rows; the accented "Á" checks that
    // text keeps its accent through the step.
    criaBanco([&](QList<TabelaLayout> &l) { tiraCampos(l, tabela, c.faltam); },
              [&] {
                  insere(tabela, {{guardado, u("Á")}});
                  insere(tabela, {{guardado, u("B")}});
              });

    caixas->espera(u(c.mensagem));
    EXPECT_TRUE(abre());
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();
    // Exactly one box, with the information icon.
    ASSERT_EQ(caixas->vistas().size(), 1);
    EXPECT_EQ(caixas->vistas()[0].icone, vbInformation);
    // The count kept by ui::Encerramento is 1 after this single start.
    EXPECT_EQ(ui::Encerramento::vezes(), 1);

    reabreParaConferir();
    confereLayoutAtual(db(), schema::layoutAtual(tabela));
    // Appended at the end, in the step's order, Null in the rows that were there.
    const QStringList campos = nomes(db().fields(tabela));
    // The last faltam.size() field names, lowercased on both sides, must equal the case's list in
    // order; for caixa, the last field must be data_lançamento.
    EXPECT_EQ(campos.mid(campos.size() - c.faltam.size()).join(",").toLower().toStdString(),
              c.faltam.join(",").toLower().toStdString());
    EXPECT_EQ(db().count(tabela), 2);
    // primeiro reads the first row; its kept column still holds "Á".
    EXPECT_EQ(primeiro(tabela, guardado).toString(), u("Á"));
    // The first added column reads Null in the old rows, or false where the column reads as false
    // in those rows.
    EXPECT_TRUE(primeiro(tabela, c.faltam.first()).isNull() || primeiro(tabela, c.faltam.first()) == false);

    // The next start passes the step in silence.
    reinicia();
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
}

namespace {
// Turns a FieldDef list into its names, for the cases below.
QStringList colunas(const QList<dao::FieldDef> &l) { return nomes(l); }
} // namespace

// Nine cases; the two for historico share one message, but each removes a different group of
// columns.
INSTANTIATE_TEST_SUITE_P(
    Passos, PassoDeAtualizacao,
    ::testing::Values(
        CasoPasso{"boleto", colunas(schema::colunasBoletoOutros()), "Nome",
                  "O seu Sistema Korvandile foi atualizado com sucesso. Precisa ser reiniciado."},
        CasoPasso{"cursos", colunas(schema::colunasCursosMaterias()), "Nome_Curso",
                  "O seu Sistema Korvandile foi atualizado para cadastrar 3 ou 5 Matérias em cada curso com sucesso. "
                  "Precisa ser reiniciado."},
        CasoPasso{"notas", colunas(schema::colunasNotasMaterias()), "ano",
                  "O seu Sistema Korvandile foi atualizado para cadastrar as notas em mais 3 ou 5 Matérias. Precisa "
                  "ser reiniciado."},
        CasoPasso{"historico", colunas(schema::colunasHistoricoMaterias()), "Nome",
                  "O seu Sistema Korvandile foi atualizado para inclusão no histórico de mais 3 ou 5 Matérias. "
                  "Precisa ser reiniciado."},
        CasoPasso{"historico", colunas(schema::colunasHistoricoConclusao()), "Nome",
                  "O seu Sistema Korvandile foi atualizado para inclusão no histórico de mais 3 ou 5 Matérias. "
                  "Precisa ser reiniciado."},
        CasoPasso{"caixa", {u("data_lançamento")}, "nome",
                  "O seu Sistema Korvandile foi atualizado com sucesso. Precisa ser reiniciado."},
        CasoPasso{"situação", {u("texto4")}, "texto1",
                  "O seu Sistema Korvandile foi atualizado com sucesso. Tabela situação. Precisa ser reiniciado."},
        CasoPasso{"empresa", {u("publico")}, "fantasia",
                  "O seu Sistema Korvandile foi atualizado com sucesso. Tabela empresa. Precisa ser reiniciado."},
        CasoPasso{"documentos", {u("obs")}, "identidade",
                  "O seu Sistema Korvandile foi atualizado com sucesso. Tabela documentos. Precisa ser reiniciado."}),
    [](const ::testing::TestParamInfo<CasoPasso> &i) {
        // ASCII names for ctest: the table without accents, and the case's number.
        QString t = u(i.param.tabela).normalized(QString::NormalizationForm_D);
        // After NFD decomposition the accents are separate characters, and removing each one above
        // 127 turns "situação" into "situacao"; the index appended after it keeps the two
        // historico cases apart, as historico_3 and historico_4.
        t.removeIf([](QChar c) { return c.unicode() > 127; });
        return t.toStdString() + "_" + std::to_string(i.index);
    });

TEST_F(FixtureEsquema, ChaveDoHistoricoAlargaGuardandoCadaMatricula)
{
    // A 15-character key: the 11-character registration number A2020-00001 followed by the year
    // 2021.
    const QString chave = u("A2020-000012021");
    criaBanco(
        [](QList<TabelaLayout> &l) {
            // The older historico lacks operador and ocorrência, and its first field, the key, is
            // 15 characters wide.
            tiraCampos(l, u("historico"), {u("operador"), u("ocorrência")});
            for (auto &t : l)
                if (t.nome == u("historico")) t.campos[0].size = 15;
        },
        [&] {
            // Only the first row has a subject, so the step must keep a filled matéria1 and leave
            // the other row's empty.
            insere(u("historico"), {{u("Matrícula"), chave}, {u("Nome"), u("ANA")}, {u("matéria1"), u("PORTUGUÊS")}});
            insere(u("historico"), {{u("Matrícula"), u("A2020-000022021")}, {u("Nome"), u("BIA")}});
        });
    caixas->espera(u("O Sistema Korvandile foi atualizado com sucesso na tabela Histórico. O mesmo precisa ser "
                     "reiniciado."));
    EXPECT_TRUE(abre());
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();

    reabreParaConferir();
    confereLayoutAtual(db(), schema::layoutAtual(u("historico")));
    dao::Recordset rs = db().openTable(u("historico"));
    // Seeking the old key on PRIMARYKEY must still find ANA's row, with her subject kept and the
    // new operador column Null.
    rs.setIndex(u("PRIMARYKEY"));
    rs.seek(u("="), chave);
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.value(u("Nome")).toString(), u("ANA"));
    EXPECT_EQ(rs.value(u("matéria1")).toString(), u("PORTUGUÊS"));
    EXPECT_TRUE(rs.value(u("operador")).isNull());
    rs.edit();
    rs.setValue(u("matrícula"), QString(80, QChar('X')));   // the widened key takes 80 characters
    // The new columns take 50 and 100 characters, and update must accept all three values on the
    // widened row.
    rs.setValue(u("operador"), QString(50, QChar('O')));
    rs.setValue(u("ocorrência"), QString(100, QChar('C')));
    rs.update();
    // The edit changed a row in place: the table still holds two rows.
    EXPECT_EQ(db().count(u("historico")), 2);
}

TEST_F(FixtureEsquema, ConversaoDePessoasGuardaDiarioMudancaENascimento)
{
    // State A, the older layout: text birth date, the diary number and class-change note present,
    // no nascimento_ant. State B: what the older program left after its first start.
    for (const bool estadoB : {false, true}) {
        // Each state starts from a removed file, so state B does not inherit state A's converted
        // table.
        SCOPED_TRACE(estadoB ? "estado B" : "estado A");
        reinicia();
        QFile::remove(arquivo());
        criaBanco(
            [&](QList<TabelaLayout> &l) {
                // The four fields are removed and re-added per state; nascimento goes back as
                // 10-character text at position 5, not at the end where the latest layout has it.
                tiraCampos(l, u("pessoal"),
                           {u("nascimento_ant"), u("numero_no_diário"), u("mudança_de_turma"), u("nascimento")});
                for (auto &t : l)
                    if (t.nome == u("pessoal")) {
                        // State B has the date column nascimento_ant but no diary number or
                        // class-change note.
                        if (estadoB) t.campos << dao::FieldDef{u("nascimento_ant"), dao::dbDate, 0};
                        else t.campos << dao::FieldDef{u("numero_no_diário"), dao::dbText, 2}
                                      << dao::FieldDef{u("mudança_de_turma"), dao::dbText, 50};
                        t.campos.insert(5, dao::FieldDef{u("nascimento"), dao::dbText, 10});
                    }
            },
            [&] {
                // ANA's birth date is text; BIA's is Null, so the conversion must handle a missing
                // date.
                QList<QPair<QString, dao::Variant>> ana{{u("matrícula"), u("A2020-00001")}, {u("nome"), u("ANA")},
                                                        {u("nascimento"), u("21/04/2010")}};
                if (!estadoB) ana << qMakePair(u("numero_no_diário"), dao::Variant(u("07")))
                                  << qMakePair(u("mudança_de_turma"), dao::Variant(u("VEIO DA 5B")));
                insere(u("pessoal"), ana);
                insere(u("pessoal"), {{u("matrícula"), u("A2020-00002")}, {u("nome"), u("BIA")},
                                      {u("nascimento"), dao::Variant::null()}});
            });
        caixas->limpa();
        caixas->espera(u("O seu Sistema Korvandile foi atualizado para incluir o número do diário para os alunos. "
                         "Precisa ser reiniciado."));
        EXPECT_TRUE(abre());
        EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();

        reabreParaConferir();
        confereLayoutAtual(db(), schema::layoutAtual(u("pessoal")));
        const QStringList campos = nomes(db().fields(u("pessoal")));
        // After the step, the four fields stand at the end in this order.
        EXPECT_EQ(campos.mid(campos.size() - 4).join(",").toStdString(),
                  u("nascimento_ant,numero_no_diário,mudança_de_turma,nascimento").toStdString());
        dao::Recordset rs = db().openTable(u("pessoal"));
        rs.setIndex(u("Primarykey"));
        rs.seek(u("="), u("A2020-00001"));
        ASSERT_FALSE(rs.noMatch());
        // The text "21/04/2010" is read day first and becomes the date 21 April 2010, stored both
        // in nascimento and in nascimento_ant.
        EXPECT_EQ(rs.value(u("nascimento")).type(), dao::Variant::Type::Date);
        EXPECT_EQ(rs.value(u("nascimento")).toDateTime().date(), QDate(2010, 4, 21));
        EXPECT_EQ(rs.value(u("nascimento_ant")).toDateTime().date(), QDate(2010, 4, 21));
        // In state B these columns did not exist before the step, so they read empty.
        EXPECT_EQ(rs.value(u("numero_no_diário")).toString(), estadoB ? QString() : u("07"));
        EXPECT_EQ(rs.value(u("mudança_de_turma")).toString(), estadoB ? QString() : u("VEIO DA 5B"));
        rs.seek(u("="), u("A2020-00002"));
        // A Null birth date stays Null in both columns.
        EXPECT_TRUE(rs.value(u("nascimento")).isNull());
        EXPECT_TRUE(rs.value(u("nascimento_ant")).isNull());
        rs.close();

        reinicia();
        caixas->limpa();
        EXPECT_FALSE(abre());
        EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
    }
}

TEST_F(FixtureEsquema, PassoQueFalhaDesfazTudoEAvisa)
{
    // A birth date that reads as no date stops the conversion: the file stays as it was.
    criaBanco(
        [](QList<TabelaLayout> &l) {
            // pessoal gets nascimento back as 10-character text at the end, while numero_no_diário
            // stays in the file.
            tiraCampos(l, u("pessoal"), {u("nascimento_ant"), u("nascimento")});
            for (auto &t : l)
                if (t.nome == u("pessoal")) t.campos << dao::FieldDef{u("nascimento"), dao::dbText, 10};
        },
        [&] {
            insere(u("pessoal"), {{u("matrícula"), u("A2020-00001")}, {u("nascimento"), u("01/01/2010")},
                                  {u("numero_no_diário"), u("01")}});
            // "31/02/20XX" reads as no date, so the conversion must stop on this second row.
            insere(u("pessoal"), {{u("matrícula"), u("A2020-00002")}, {u("nascimento"), u("31/02/20XX")}});
        });
    db().open(arquivo(), senha());
    // The field list before the start, compared after it to show the step left the layout
    // unchanged.
    const auto antes = db().fields(u("pessoal"));
    db().close();

    // The box carries the bad text and the row's registration number.
    caixas->espera(u("O Sistema Korvandile não pôde ser atualizado; o banco de dados ficou como estava. O erro é -> "
                     "13 (Data de nascimento inválida (\"31/02/20XX\") na matrícula A2020-00002)"));
    EXPECT_TRUE(abre());
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();
    // A failed step shows the critical icon, not the information one.
    EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);

    reabreParaConferir();
    // The first row's values, valid before the failure, are also as they were: what the step did
    // before reaching the bad row is not kept.
    EXPECT_EQ(db().fields(u("pessoal")), antes);
    EXPECT_EQ(primeiro(u("pessoal"), u("nascimento")).toString(), u("01/01/2010"));
    EXPECT_EQ(primeiro(u("pessoal"), u("numero_no_diário")).toString(), u("01"));
}

TEST_F(FixtureEsquema, ColunasQueAsJanelasAcrescentavamVemNaPartida)
{
    // Each of these tables loses the columns that are now added at start-up; notas also loses
    // every index.
    criaBanco([](QList<TabelaLayout> &l) {
        tiraCampos(l, u("pessoal"), nomes(schema::colunasPagador()));
        tiraCampos(l, u("morto"), nomes(schema::colunasPagador()));
        tiraCampos(l, u("notas"), nomes(schema::colunasNotasRecuperacao()));
        tiraCampos(l, u("situação"), {u("notarec")});
        tiraCampos(l, u("financeira"), nomes(schema::colunasFinanceiraTaxas()));
        tiraCampos(l, u("pagamentos"), {u("Ano_Matrícula")});
        for (auto &t : l)
            if (t.nome == u("notas")) t.indices.clear();
    });
    // These columns and indexes come back in a start that asks for no restart and shows no box.
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
    for (auto t : {"pessoal", "morto", "notas", "situação", "financeira", "pagamentos"})
        confereLayoutAtual(db(), schema::layoutAtual(u(t)));
    g.rspagamentos.setIndex(u("indgeral"));   // the payment window's index is there too
}

TEST_F(FixtureEsquema, AtualizaTabelaFinanceiraAcrescentaSoOQueFaltaEReabre)
{
    criaBanco([](QList<TabelaLayout> &l) { tiraCampos(l, u("financeira"), {u("tx_multa2"), u("tx_desconto2")}); });
    EXPECT_FALSE(abre());   // start-up already completes the table
    confereLayoutAtual(db(), schema::layoutAtual(u("financeira")));
    // The global recordset is closed first, so the call below has to reopen it.
    g.rsfinanceira.close();
    AtualizaTabelaFinanceira();   // nothing left to add: reopens only
    EXPECT_TRUE(g.rsfinanceira.isOpen());
    EXPECT_TRUE(caixas->vistas().isEmpty());
}

TEST_F(FixtureEsquema, SenhasClarasDeUmArquivoAntigoViramHash)
{
    criaBanco(
        [](QList<TabelaLayout> &l) {
            // The second field of the opusua layout is made 50 wide before the file is built.
            for (auto &t : l)
                if (t.nome == u("opusua")) t.campos[1].size = 50;
        },
        [&] {
            // Three passwords: one with an accent, one empty, one Null.
            insere(u("opusua"), {{u("cod_operador"), u("0001")}, {u("login_operador"), u("ANA")}, {u("senha"), u("abç123")}});
            insere(u("opusua"), {{u("cod_operador"), u("0002")}, {u("login_operador"), u("BIA")}, {u("senha"), u("")}});
            insere(u("opusua"), {{u("cod_operador"), u("0003")}, {u("login_operador"), u("CAU")},
                                 {u("senha"), dao::Variant::null()}});
        });
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
    confereLayoutAtual(db(), schema::layoutOpusua());

    dao::Recordset rs = db().openTable(u("opusua"));
    rs.setIndex(u("indlogin"));
    rs.seek(u("="), u("ANA"));
    ASSERT_FALSE(rs.noMatch());
    // The stored value must be a hash that SenhaConfere accepts for "abç123" and rejects for
    // "abc123", so the hash keeps the accent.
    const QString hashAna = rs.value(u("senha")).toString();
    EXPECT_TRUE(EhHashSenha(hashAna));
    EXPECT_TRUE(SenhaConfere(u("abç123"), hashAna));
    EXPECT_FALSE(SenhaConfere(u("abc123"), hashAna));
    rs.seek(u("="), u("BIA"));
    // An empty password is hashed too and checks against "".
    EXPECT_TRUE(SenhaConfere(u(""), rs.value(u("senha")).toString()));
    rs.seek(u("="), u("CAU"));
    // A Null password stays Null rather than becoming a hash.
    EXPECT_TRUE(rs.value(u("senha")).isNull());
    rs.close();

    // A second start leaves the hashes alone.
    reinicia();
    EXPECT_FALSE(abre());
    dao::Recordset de_novo = db().openTable(u("opusua"));
    de_novo.setIndex(u("indlogin"));
    de_novo.seek(u("="), u("ANA"));
    // The hash is unchanged, so a second start does not hash a value that is already a hash.
    EXPECT_EQ(de_novo.value(u("senha")).toString(), hashAna);
}

TEST_F(FixtureEsquema, ProbesVoltamDepoisDeEsquecerOEsquema)
{
    criaBanco();
    EXPECT_FALSE(abre());
    // A restore can bring back an older file behind the program's back.
    db().dropField(u("documentos"), u("obs"));
    // While the schema counts as current, a start runs no probe and misses the dropped field.
    EXPECT_FALSE(abre());                        // known current: no probe
    // Once esqueceEsquemaAtual clears that, the next start probes, finds documentos without obs
    // and runs its step.
    schema::esqueceEsquemaAtual();
    caixas->espera(u("O seu Sistema Korvandile foi atualizado com sucesso. Tabela documentos. Precisa ser reiniciado."));
    EXPECT_TRUE(abre());
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

TEST_F(FixtureEsquema, MesesDeUmArquivoAntigoGanhamOAnoDeCadaHoraGuardada)
{
    // Today is 15 March 2024: January to March last began this year, April to December last year.
    const QDateTime oito(QDate(1899, 12, 30), QTime(8, 0), Qt::UTC);
    criaBanco(
        [](QList<TabelaLayout> &l) {
            // The ano column is removed from each of the month tables.
            for (const auto &m : schema::tabelasMeses()) tiraCampos(l, m, {u("ano")});
        },
        [&] {
            insere(u("janeiro"), {{u("matrícula"), u("A2020-00001")}, {u("31saida"), oito}});
            // A row with no stored hour, which has nothing to take a year from.
            insere(u("janeiro"), {{u("matrícula"), u("A2020-00002")}});
            insere(u("marco"), {{u("matrícula"), u("A2020-00001")}, {u("1entrada"), oito}});
            insere(u("abril"), {{u("matrícula"), u("A2020-00001")}, {u("30entrada"), oito}});
            insere(u("dezembro"), {{u("matrícula"), u("A2020-00001")}, {u("5entrada"), oito}, {u("5saida"), oito}});
        });
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
    for (const auto &m : schema::tabelasMeses()) confereLayoutAtual(db(), schema::layoutAtual(m));

    struct Caso {
        const char *tabela, *matricula, *campo;
        // Before 15 March 2024, April last began in April 2023, so abril and dezembro get 2023
        // while janeiro and marco get 2024; the row with no hour keeps a Null year.
        Variant ano;
    } casos[] = {
        {"janeiro", "A2020-00001", "31saida", 2024},
        {"janeiro", "A2020-00002", nullptr, Variant::null()},
        {"marco", "A2020-00001", "1entrada", 2024},
        {"abril", "A2020-00001", "30entrada", 2023},
        {"dezembro", "A2020-00001", "5saida", 2023},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tabela);
        dao::Recordset rs = db().openTable(u(c.tabela));
        rs.setIndex(u("Primarykey"));
        rs.seek(u("="), u(c.matricula));
        ASSERT_FALSE(rs.noMatch());
        // The comparison uses Variant's ==, so the expected Null matches a Null year.
        EXPECT_TRUE(rs.value(u("ano")) == c.ano) << rs.value(u("ano")).toString().toStdString();
        if (c.campo) {
            // The stored hour itself is left as it was.
            EXPECT_EQ(rs.value(u(c.campo)).toDateTime(), oito);
        }
    }
}

TEST_F(FixtureEsquema, TaxasViramMoedaEChavesDePagamentoSaoPreenchidas)
{
    criaBanco(
        [](QList<TabelaLayout> &l) {
            // Every financeira field whose name ends in "2" is made an integer, as in the older
            // file.
            for (auto &t : l)
                if (t.nome == u("financeira"))
                    for (auto &c : t.campos)
                        if (c.name.endsWith(u("2"))) c.type = dao::dbInteger;
        },
        [this] {
            insere(u("financeira"), {{u("tx_juros2"), 3}, {u("tx_multa2"), 2}, {u("tx_desconto2"), dao::Variant::null()}});
            // The three payment rows: year 2024 with no key, year 0 with a paid month, and one
            // whose key is already set.
            insere(u("pagamentos"), {{u("Matrícula"), u("A2023-00001")}, {u("Ano"), 2024},
                                     {u("vlpg_jan"), dao::Currency::fromDouble(300)}});
            insere(u("pagamentos"), {{u("Matrícula"), u("A2023-00002")}, {u("Ano"), 0},
                                     {u("vlpg_fev"), dao::Currency::fromDouble(300)}});
            insere(u("pagamentos"), {{u("Matrícula"), u("A2023-00003")}, {u("Ano"), 2023},
                                     {u("Ano_Matrícula"), u("2023A2023-00003")}});
        });
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
    confereLayoutAtual(db(), schema::layoutAtual(u("financeira")));
    // The rates keep their values through the type change: 3 and 2, and Null stays Null.
    EXPECT_EQ(primeiro(u("financeira"), u("tx_juros2")).toDouble(), 3.0);
    EXPECT_EQ(primeiro(u("financeira"), u("tx_multa2")).toDouble(), 2.0);
    EXPECT_TRUE(primeiro(u("financeira"), u("tx_desconto2")).isNull());

    dao::Recordset rs = db().openTable(u("pagamentos"));
    rs.setIndex(u("Primarykey"));
    QStringList chaves;
    // Rows are walked in Primarykey order; a Null key is recorded as "nula" so it can be compared
    // in the list.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) chaves << (rs.value(u("Ano_Matrícula")).isNull() ? u("nula") : rs.value(u("Ano_Matrícula")).toString());
    // A row of year 0 keeps its paid month and stays without a key.
    EXPECT_EQ(chaves, (QStringList{u("2024A2023-00001"), u("nula"), u("2023A2023-00003")}));
}

// The fields a later layout widened, in an older file: widened where they stand at the first start,
// in silence, with every row and index kept; the widest value each one's source gives is then taken
// whole in the same run, and nothing is done at the next start.
TEST_F(FixtureEsquema, CamposAlargadosCrescemNoLugarGuardandoAsLinhas)
{
    // With no widened fields, the loop below would check nothing.
    ASSERT_FALSE(schema::camposAlargados().isEmpty());
    // The file has the widened fields at their older widths, with long values in historico's curso
    // and firma and boleto's cedente.
    criaBanco(camposAntesDeAlargados, [this] {
        insere(u("historico"), {{u("Matrícula"), u("A2023-000012024")},
                                {u("Nome"), u("ANA")},
                                {u("curso"), QString(40, u'C')},
                                {u("firma"), QString(50, u'F')}});
        insere(u("boleto"), {{u("Matrícula"), u("A2023-00001")}, {u("cedente"), QString(50, u'E')}});
    });
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
    EXPECT_TRUE(schema::esquemaAtual());
    for (const auto &a : schema::camposAlargados()) {
        SCOPED_TRACE((a.tabela + u'.' + a.campo).toStdString());
        // In the place the layout gives it, as in a file made today.
        EXPECT_EQ(nomes(db().fields(a.tabela)), nomes(schema::layoutAtual(a.tabela).campos));
        dao::Recordset rs = db().openTable(a.tabela);
        rs.moveFirst();
        // Only the first 11 characters are compared, because historico's key adds the year to the
        // registration number while boleto's key is the number alone.
        EXPECT_EQ(rs.value(u("Matrícula")).toString().left(11), u("A2023-00001"));
        rs.edit();
        // A value of a.agora non-ASCII characters must fit the widened field and be saved.
        rs.setValue(a.campo, QString(a.agora, QChar(0x00C3)));
        rs.update();
    }
    // These read back the values just saved, at each field's new width: curso 50, firma and
    // cedente 100.
    EXPECT_EQ(primeiro(u("historico"), u("curso")).toString(), QString(50, QChar(0x00C3)));
    EXPECT_EQ(primeiro(u("historico"), u("firma")).toString(), QString(100, QChar(0x00C3)));
    EXPECT_EQ(primeiro(u("boleto"), u("cedente")).toString(), QString(100, QChar(0x00C3)));
    EXPECT_EQ(primeiro(u("historico"), u("Nome")).toString(), u("ANA"));
    // The index on historico's Nome survives the widening.
    EXPECT_TRUE(schema::temIndice(db(), u("historico_nome")));

    reabreParaConferir();
    for (const auto &t : {u("historico"), u("boleto")}) confereLayoutAtual(db(), schema::layoutAtual(t));
    // SQLite's integrity check must report "ok" once the fields are widened.
    EXPECT_EQ(db().scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
    reinicia();
    caixas->limpa();
    // The next start finds nothing to do and shows nothing.
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
}
