/*
 * Shared launch machinery for the reports: one report control kept in a function-local static,
 * traps that turn numbered errors into message boxes, the school-record guard, and the period and
 * completion-date prompts. LancaRelatorio first installs the schema name check and the school
 * identity on report::Controle. Then, inside ComArmadilha, it runs the guard and the launcher's
 * steps, sets the control's selection, formulas, window, title, template and screen destination,
 * and executes. Only after a clean run is frmrelatório shown modally. The two prompts hand back
 * their answer through g.cancelado, which each one presets before opening its window and reads
 * afterwards.
 */
#include "reports/AbreRelatorio.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "platform/dao/DaoError.h"
#include "platform/report/ErroRelatorio.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TextoLimpo.h"
#include "reports/frmduasdatas.h"
#include "reports/frmrelatorio.h"
#include "reports/frmumadata.h"
#include "schema/Layouts.h"

report::Controle &CrystalReport1()
{
    // Built on first use and shared by every launcher that takes the default, so one report's
    // settings stay on it until LancaRelatorio clears them for the next.
    static report::Controle c;
    return c;
}

ArmadilhaErro ArmadilhaErro::comum()
{
    return {ui::textoSemImpressora(),
            QStringLiteral("Número "),
            true,
            QStringLiteral(" - Informe este número ao suporte. "),
            0,
            QString()};
}

QString ArmadilhaErro::mensagem(int numero) const
{
    // Example: antes "Número ", branco true, numero 5 and depois " - Informe este número ao
    // suporte. " give "Número  5 - Informe este número ao suporte. ".
    return antes + (branco ? QStringLiteral(" ") : QString()) + QString::number(numero) + depois;
}

ui::FalhaImpressao ArmadilhaErro::falhaImpressao(const QString &titulo) const
{
    ui::FalhaImpressao f;
    f.titulo = titulo;
    f.semImpressora = semImpressora;
    // The trap's numbered message says nothing of a printer that is there but cannot start.
    f.naoIniciou = ui::textoImpressoraNaoIniciou();
    // The trap is captured by value, so the callback still works after this ArmadilhaErro is gone;
    // the error text passed as the second argument is ignored.
    f.erro = [a = *this](int numero, const QString &) { return a.mensagem(numero); };
    f.icone = icone;
    return f;
}

std::function<void()> &GanchosRelatorio::empresa()
{
    // Empty until another module assigns it, which is why GuardaEmpresa tests it before calling.
    static std::function<void()> f;
    return f;
}

std::function<QString()> &GanchosRelatorio::dataMatricula()
{
    static std::function<QString()> f;
    return f;
}

std::function<void(const QString &)> &GanchosRelatorio::dataConclusao()
{
    static std::function<void(const QString &)> f;
    return f;
}

bool GuardaEmpresa()
{
    // Any row in the school record passes; false lets the launcher go on.
    if (g.rsempresa.recordCount() != 0)
        return false;
    MsgBox(QStringLiteral("Favor fazer a Configuraração do estabelecimento."), vbOKOnly);
    AbreBanco();
    if (GanchosRelatorio::empresa())
        GanchosRelatorio::empresa()();
    return true;
}

bool PedePeriodo()
{
    // Preset to "não", so the result is true unless frmduasdatas writes "sim" before it closes.
    g.cancelado = QString::fromUtf8("não");
    Form<frmduasdatas>().ShowModal();
    return g.cancelado.toString() != QStringLiteral("sim");
}

bool ComArmadilha(const ArmadilhaErro &a, const std::function<void()> &passos)
{
    // Only ui::ErroNumerado and dao::DaoError are caught here; any other exception leaves this
    // function. A trapped number of 0 or less shows no box, but the result is still false.
    int numero = 0;
    try {
        passos();
        return true;
    } catch (const ui::ErroNumerado &e) {   // the report run's and the printer's
        numero = e.number();
    } catch (const dao::DaoError &e) {
        numero = e.number();
    }
    // The no-printer text comes first, then the database-failure text, then the general message.
    // Each special case falls through to the general message when its text is empty.
    if (numero == report::errSemImpressora && !a.semImpressora.isEmpty())
        MsgBox(a.semImpressora, vbOKOnly | a.icone);
    else if (numero == report::errBanco && !a.falhaBanco.isEmpty())
        MsgBox(a.antes + (a.branco ? QStringLiteral(" ") : QString()) + QString::number(numero) + a.falhaBanco,
               vbCritical | vbInformation);
    else if (numero > 0)
        MsgBox(a.mensagem(numero), vbOKOnly | a.icone);
    return false;
}

namespace {

// Templates name the tables and fields of the program's layouts, not whatever the file holds.
bool nomeDoEsquema(const QString &tabela, const QString &campo)
{
    // If the layout look-up raises a DaoError, the table counts as a name outside the schema.
    try {
        const schema::TabelaLayout &t = schema::layoutAtual(tabela);
        // With no field given, only the table is checked.
        return campo.isEmpty() || t.campo(campo) != nullptr;
    } catch (const dao::DaoError &) {
        return false;
    }
}

// The school's identity as AbreBanco loaded it (the installation's settings win over the record).
QHash<QString, Variant> identidadeEscola()
{
    QHash<QString, Variant> r;
    auto poe = [&](const char *campo, const Variant &v) {
        // Blank values are not inserted, so such a field has no entry in the hash.
        if (!v.toString().trimmed().isEmpty())
            r.insert(QString::fromUtf8(campo), v);
    };
    poe("firma", g.razaosocial);
    poe("razão_social", g.razaosocial);
    poe("fantasia", g.nomefantasia);
    // An untouched masked box is stored as its literals and prompts ("__.___.___/____-__"): that is
    // no number, and prints as an empty one instead of the record's mask.
    auto numero = [&](const char *campo, const Variant &v) {
        // Unlike poe, a key is always inserted here: it is null when the printed value is empty.
        r.insert(QString::fromUtf8(campo), ui::valorImpresso(v.toString()).isEmpty() ? Variant::null() : v);
    };
    numero("cnpj", g.cnpjescola);
    numero("insc_estadual", g.inscestadual);
    return r;
}

} // namespace

void LancaRelatorio(const Lancamento &l, report::Controle &controle)
{
    // Both hooks are static on report::Controle, so they apply to every control, not only to
    // `controle`. They are set again on every launch.
    report::Controle::verificaNome() = nomeDoEsquema;
    report::Controle::empresaFixa() = identidadeEscola;
    bool mostra = false;
    // Returning early from this lambda ends the launcher without any message and leaves mostra
    // false.
    ComArmadilha(l.armadilha, [&] {
        if (l.guardaEmpresa && GuardaEmpresa())
            return;
        if (l.passos && !l.passos())
            return;
        // Clearing comes after the guard and the launcher's steps, so a launcher that ends early
        // leaves the control as the last report left it.
        controle.fechaVisualizacao();
        controle.limpa();
        controle.setSelecao(l.selecao, l.valoresSelecao);
        // Formulas are numbered by their place in the list, starting at 0.
        for (qsizetype i = 0; i < l.formulas.size(); ++i)
            controle.setFormula(int(i), l.formulas[i].item, l.formulas[i].valores);
        frmrelatório &janela = Form<frmrelatório>();   // the caption loads the window
        janela.setWindowTitle(l.legenda);
        controle.setJanela(&janela);
        controle.setTitulo(l.titulo);
        controle.setModelo(l.modelo);
        controle.setDestino(report::Controle::Tela);
        controle.executa();
        // Reached only when executa returns without throwing, so the window opens only for a
        // complete run.
        mostra = true;
    });
    if (mostra) {
        // Shown outside the trap, so an error raised while the preview is open is not caught by
        // ComArmadilha.
        Form<frmrelatório>().ShowModal();
        return;
    }
    // No empty report window after a trapped error.
    if (IsLoaded<frmrelatório>())
        Unload<frmrelatório>();
}

bool PedeDataConclusao()
{
    // The default is the opposite of PedePeriodo's: the prompt must write a value other than "sim"
    // for the date to count, so any other way of closing it reads as cancelled.
    g.cancelado = QStringLiteral("sim");
    Form<frmumadata>().ShowModal();
    return g.cancelado.toString() != QStringLiteral("sim");
}
