// The subject grid: loading every slot of a course, the combo's blanking, the two-step confirm with
// its refill, checks and saved row, the keys of the boxes and the Enter order.
#include "FixtureCursos.h"

#include "courses/frmmaterias.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class Grade : public FixtureCursos {
protected:
    void SetUp() override
    {
        FixtureCursos::SetUp();
        // Slot 2 without a workload, slot 3 without a name, slot 16 named without a workload,
        // slot 17 with a workload but a blank name; the rest Null.
        insere(u("cursos"), {{u("Cód_Curso"), u("01")}, {u("Nome_Curso"), u("FUNDAMENTAL")},
                             {u("matéria1"), u("PORTUGUÊS")}, {u("carga1"), 80}, {u("opt1"), true},
                             {u("matéria2"), u("MATEMÁTICA")}, {u("opt2"), false},
                             {u("carga3"), 40}, {u("opt3"), true},
                             {u("matéria15"), u("ARTES")}, {u("carga15"), 20},
                             {u("Matéria16"), u("MÚSICA")}, {u("opt16"), true},
                             {u("Matéria17"), u(" ")}, {u("carga17"), 10}});
        curso(u("02"), u("MÉDIO"));
    }
    frmmatérias &f() { return Form<frmmatérias>(); }
    void localiza(const char *codigo)
    {
        f().cbocursos->setEditText(u(codigo));
        f().cmdok_Click();
    }
    QStringList linha(int k)
    {
        return {f().txtmatéria[k]->text(), f().txtcarga[k]->text(), f().chk[k]->isChecked() ? u("1") : u("0")};
    }
    // The stored slot k: name, workload and flag as text ("<null>" for Null).
    QStringList guardado(int k)
    {
        const auto r = db().select(u("SELECT \"matéria%1\", \"carga%1\", \"opt%1\" FROM \"cursos\" WHERE \"Cód_Curso\" = '01'").arg(k));
        QStringList l;
        for (const auto &v : r.rows.at(0)) l << (v.isNull() ? u("<null>") : v.toString());
        return l;
    }
    // Shown and active, so that focus moves can be seen.
    void mostraAtiva()
    {
        f().Show();
        QApplication::setActiveWindow(&f());
        QApplication::processEvents();
    }
};

TEST_F(Grade, CarregaCadaSlot)
{
    EXPECT_EQ(f().cbocursos->count(), 2);
    EXPECT_EQ(f().cbocursos->itemText(0), u("01"));
    EXPECT_EQ(f().cbocursos->currentText(), QString());
    EXPECT_FALSE(f().cmdconfirma->isEnabled());
    EXPECT_FALSE(f().frammatérias->isEnabled());

    localiza("01");
    EXPECT_TRUE(f().cmdconfirma->isEnabled());
    EXPECT_EQ(f().cmdconfirma->text(), u("Al&terar"));
    EXPECT_EQ(f().txtcurso->text(), u("FUNDAMENTAL"));
    const std::map<int, QStringList> mostradas{
        {1, {u("PORTUGUÊS"), u("80"), u("1")}}, {2, {u("MATEMÁTICA"), u(" "), u("0")}},
        {3, {u(" "), u(" "), u("1")}},          {4, {u(" "), u(" "), u("0")}},
        {15, {u("ARTES"), u("20"), u("0")}},    {16, {u("MÚSICA"), u(" "), u("1")}},
        {17, {u(" "), u(" "), u("0")}},         {18, {u(" "), u(" "), u("0")}},
    };
    for (const auto &[k, esperada] : mostradas) EXPECT_EQ(linha(k), esperada) << k;
    EXPECT_EQ(g.rscursos.recordCount(), 1);

    // A code with a blank, or no course's code, changes nothing; an empty combo blanks the grid.
    for (const char *codigo : {" 01", "99"}) {
        localiza(codigo);
        EXPECT_EQ(linha(1), (QStringList{u("PORTUGUÊS"), u("80"), u("1")}));
        EXPECT_TRUE(f().cmdconfirma->isEnabled());
    }
    localiza("   ");
    EXPECT_EQ(linha(1), (QStringList{u(" "), u(" "), u("0")}));
    EXPECT_EQ(f().txtcurso->text(), u(" "));
    EXPECT_FALSE(f().cmdconfirma->isEnabled());
}

TEST_F(Grade, ConfirmaRecompletaConfereEGrava)
{
    localiza("01");
    f().cmdconfirma_Click();
    EXPECT_EQ(f().cmdconfirma->text(), u("Con&firmar"));
    EXPECT_TRUE(f().frammatérias->isEnabled());
    EXPECT_EQ(guardado(2), (QStringList{u("MATEMÁTICA"), u("<null>"), u("Falso")}));

    // Slot 1 emptied: refilled. Slot 2 lacks its workload before slot 5's gap is seen.
    f().txtmatéria[1]->setText(QString());
    f().txtcarga[1]->setText(u("  "));
    f().txtmatéria[5]->setText(u("HISTÓRIA"));
    caixas->espera(u("Falta a carga horária da matéria: MATEMÁTICA"));
    f().cmdconfirma_Click();
    EXPECT_EQ(linha(1), (QStringList{u("PORTUGUÊS"), u("80"), u("1")}));
    EXPECT_EQ(f().cmdconfirma->text(), u("Con&firmar"));

    f().txtcarga[2]->setText(u("60"));
    caixas->espera(u("Não pode existir campo em branco."));
    f().cmdconfirma_Click();
    f().txtmatéria[3]->setText(u("CIÊNCIAS"));
    f().txtmatéria[4]->setText(u("GEOGRAFIA"));
    f().txtcarga[3]->setText(u("40"));
    f().txtcarga[4]->setText(u("32768"));
    f().txtcarga[5]->setText(u("30"));
    caixas->espera(u("Carga horária inválida na matéria: GEOGRAFIA"));
    f().cmdconfirma_Click();
    f().txtcarga[4]->setText(u("12.5"));
    caixas->espera(u("Carga horária inválida na matéria: GEOGRAFIA"));
    f().cmdconfirma_Click();
    EXPECT_EQ(guardado(4), (QStringList{u("<null>"), u("<null>"), u("<null>")}));
    f().txtcarga[4]->setText(u("32767"));

    // A name after slot 15 also has to follow a run without gaps: slots 6 to 14 are empty.
    f().txtmatéria[16]->setText(u(" "));
    f().txtmatéria[15]->setText(u(" "));
    caixas->espera(u("Não pode existir campo em branco."));
    f().cmdconfirma_Click();   // refilled: 15 and 16 come back
    EXPECT_EQ(f().txtmatéria[15]->text(), u("ARTES"));
    ASSERT_CAIXAS_OK(*caixas);

    // Give slots 6 to 14 names, so the run reaches 16; a ticked row without a name is cleared.
    for (int k = 6; k <= 14; ++k) {
        f().txtmatéria[k]->setText(u("M") + QString::number(k));
        f().txtcarga[k]->setText(QString::number(k));
    }
    f().txtcarga[16]->setText(u("0"));
    f().chk[2]->setChecked(true);
    f().chk[18]->setChecked(true);
    f().txtcarga[18]->setText(u("7"));
    f().cmdconfirma_Click();
    ASSERT_CAIXAS_OK(*caixas);

    EXPECT_EQ(f().cmdconfirma->text(), u("Al&terar"));
    EXPECT_TRUE(f().cmdconfirma->isEnabled());
    EXPECT_FALSE(f().frammatérias->isEnabled());
    EXPECT_FALSE(f().chk[18]->isChecked());
    const std::map<int, QStringList> gravadas{
        {1, {u("PORTUGUÊS"), u("80"), u("Verdadeiro")}}, {2, {u("MATEMÁTICA"), u("60"), u("Verdadeiro")}},
        {3, {u("CIÊNCIAS"), u("40"), u("Verdadeiro")}},  {4, {u("GEOGRAFIA"), u("32767"), u("Falso")}},
        {16, {u("MÚSICA"), u("0"), u("Verdadeiro")}},    {17, {u(" "), u("10"), u("Falso")}},
        {18, {u(" "), u("7"), u("Falso")}},
    };
    for (const auto &[k, esperada] : gravadas) EXPECT_EQ(guardado(k), esperada) << k;

    // Saved empty slots come back as a blank name and, after the refill, their stored 0.
    localiza("01");
    f().cmdconfirma_Click();
    f().txtcarga[16]->setText(u(" "));   // its stored 0 is put back: no message
    f().txtmatéria[17]->setText(u("DANÇA"));
    f().txtmatéria[16]->setText(QString());
    f().txtcarga[17]->setText(u(" "));
    f().cmdconfirma_Click();   // slot 16 refilled, 17 takes its stored 10: saved
    EXPECT_EQ(guardado(16), (QStringList{u("MÚSICA"), u("0"), u("Verdadeiro")}));
    EXPECT_EQ(guardado(17), (QStringList{u("DANÇA"), u("10"), u("Falso")}));
    f().cbocursos_GotFocus();
    EXPECT_FALSE(f().cmdconfirma->isEnabled());
    EXPECT_EQ(f().txtmatéria[1]->text(), u(" "));
}

TEST_F(Grade, TeclasEOrdemDoEnter)
{
    localiza("01");
    f().cmdconfirma_Click();
    mostraAtiva();
    f().txtcarga[2]->setText(QString());
    digita(f().txtcarga[2], u("12,5a.9"));
    EXPECT_EQ(f().txtcarga[2]->text(), u("1259"));
    digita(f().txtcarga[2], u("99"));
    EXPECT_EQ(f().txtcarga[2]->text(), u("12599"));   // five digits at most
    f().txtmatéria[2]->setText(QString());
    digita(f().txtmatéria[2], u("educação física"));
    EXPECT_EQ(f().txtmatéria[2]->text(), u("EDUCAÇÃO FÍSICA"));

    const std::pair<QWidget *, QWidget *> passos[] = {
        {f().txtmatéria[5], f().txtcarga[5]}, {f().txtcarga[5], f().chk[5]}, {f().chk[5], f().txtmatéria[6]},
        {f().chk[18], f().cmdconfirma},
    };
    for (const auto &[de, para] : passos) {
        de->setFocus();
        QTest::keyClick(de, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), para) << de->objectName().toStdString();
    }
    EXPECT_EQ(g.rscursos.recordCount(), 1);

    // The combo taking the focus drops the edit begun: grid blank, button off, frame left enabled.
    f().cbocursos->setFocus();
    EXPECT_EQ(linha(1), (QStringList{u(" "), u(" "), u("0")}));
    EXPECT_FALSE(f().cmdconfirma->isEnabled());
    EXPECT_EQ(f().cmdconfirma->text(), u("Al&terar"));
    EXPECT_TRUE(f().frammatérias->isEnabled());
}

// A long subject typed into its box and saved: the box shows the name from its start, not the end
// the typing left in view ("RTUGUESA E LITERATURA DO BRASIL").
TEST_F(Grade, NomeLongoDigitadoMostraOInicioDepoisDeGravado)
{
    localiza("02");
    f().cmdconfirma_Click();
    mostraAtiva();
    f().txtcarga[1]->setText(u("80"));
    QLineEdit *caixa = f().txtmatéria[1];
    const QString nome = u("LÍNGUA PORTUGUESA E LITERATURA DO BRASIL");
    caixa->setFocus();
    caixa->selectAll();
    digita(caixa, nome.toLower());
    ASSERT_EQ(caixa->text(), nome);
    ASSERT_GT(caixa->fontMetrics().horizontalAdvance(nome), caixa->width());
    caixa->grab();   // drawn as typed: the end in view
    f().cmdconfirma->setFocus();
    f().cmdconfirma_Click();
    EXPECT_EQ(db().scalar(u("SELECT \"matéria1\" FROM \"cursos\" WHERE \"Cód_Curso\" = '02'")).toString(), nome);
    EXPECT_FALSE(f().frammatérias->isEnabled());
    caixa->grab();
    EXPECT_EQ(caixa->cursorPosition(), 0);
    EXPECT_LE(caixa->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), 2);
}

TEST_F(Grade, AlterarPedeODireito)
{
    g.diraltera_A = false;
    localiza("01");
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    f().cmdconfirma_Click();
    EXPECT_EQ(f().cmdconfirma->text(), u("Al&terar"));
    EXPECT_FALSE(f().frammatérias->isEnabled());
}

} // namespace

namespace {

TEST_F(Grade, Capturas)
{
    const QByteArray pasta = qgetenv("KVD_CAPTURAS");
    if (pasta.isEmpty()) GTEST_SKIP() << "KVD_CAPTURAS not set";
    mostraAtiva();
    localiza("01");
    f().grab().save(QString::fromUtf8(pasta) + u("/materias_travada.png"));
    f().cmdconfirma_Click();
    f().txtmatéria[3]->setFocus();
    QApplication::processEvents();
    f().grab().save(QString::fromUtf8(pasta) + u("/materias_editando.png"));
}

} // namespace
