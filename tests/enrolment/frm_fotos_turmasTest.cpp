// The class list window: its list, the count of a class and the message without a choice.
#include "FixtureMatricula.h"

#include "enrolment/frm_fotos_turmas.h"

#include <QComboBox>
#include <QPushButton>

namespace {

class ListaTurmas : public FixtureMatricula {};

TEST_F(ListaTurmas, ContaPelaTurmaSemBrancos)
{
    turma(u("T2"));
    turma(u("T1"));
    pessoa(u("A2024-00001"), u("A"), u(" T1 "));
    pessoa(u("F2024-00001"), u("B"), u("T1"));
    pessoa(u("A2024-00002"), u("C"), u("t1"));
    auto &f = Form<frm_fotos_turmas>();
    ASSERT_EQ(f.cboturma->count(), 2);
    EXPECT_EQ(f.cboturma->itemText(0), u("T1 "));
    caixas->espera(u("Favor escolher a turma."));
    f.cmdlocalizar->click();
    f.cboturma->setCurrentIndex(0);
    caixas->espera(u("2 alunos."));
    f.cmdlocalizar->click();
    f.cboturma->setCurrentIndex(1);
    caixas->espera(u("0 alunos."));
    f.cmdlocalizar->click();
}

} // namespace
