// How the enrolment windows are reached from the main window and the registration window.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// "&Aluno ou Funcionário" and the toolbar's "Cadastrar" (which first wants a course): the
// enrolment dialog, after the right to include.
void AbreMatricula();
void AbreMatriculaBarra();
// Going on enrolling after a save: the dialog emptied, after the right to include.
void ContinuaMatriculando();
// The person finder, modal, in the mode the caller set in modoescolha (1, 2 or 5).
void AbreLocalizaNome();
// "&Recuperar do Arq. Morto": the finder over the archive, after the right to include.
void RecuperaDoArquivoMorto();
// The toolbar's "Cadastros": the person search window, modal.
void AbrePesquisaPessoas();
// What the enrolment windows reach of later work (each a hook that does nothing until set at start).
struct GanchosMatricula {
    // The day-month prompt, modal, nothing preset and nothing read back ("&Mapa" of the search
    // window, a button nothing shows).
    static std::function<void()> &dataDiaMes();
};
// "Fotos por Turma" (a menu item nothing shows): the class list window, modal.
void AbreFotosPorTurma();
// The main window's bar-code label sheets: "Todas" and "De uma turma".
void EtiquetasDeTodos();
void EtiquetasDeUmaTurma();
// "Imprimir Cód.barra" of the registration window, once the width is set: one label of the person shown.
void EtiquetaDoCadastro();
// "Carteira" of the registration window, once its checks passed: the card printed as a window image.
void ImprimeCarteira();
// The hooks of the registration window that lead here.
void LigaMatricula();
// The module string of the last registration number encoded (a code preview draws it): "1" a bar,
// "0" a space, one narrow element a module.
QString UltimoCodigo39();
// The first `quantos` registration numbers of `letraAno` ("A2024") that no table holds, in order;
// fewer when the year runs out of numbers.
QStringList MatriculasLivres(const QString &letraAno, int quantos);
