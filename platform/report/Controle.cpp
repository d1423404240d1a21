/*
 * Collects the settings of one report run and turns them into that run. executa records a Pedido
 * with the bound values written into the text, finds the template file, loads it with a name
 * check, parses the selection and the formula items, and refuses any field the check rejects. It
 * then builds a shared Motor and sends it to the preview, the default printer or a PDF file. The
 * static hooks (verificaNome, achaFigura, empresaFixa, haImpressora) are function-local statics
 * shared by every Controle, so tests can replace them. The preview is held through a QPointer,
 * which becomes null when the widget is destroyed elsewhere.
 */
#include "Controle.h"

#include "ErroRelatorio.h"
#include "Visualizacao.h"

#include "platform/dao/Database.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QPrinterBackend.h"
#include "platform/ui/Relogio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace report {

using dao::Variant;

Controle::Controle() = default;

Controle::~Controle()
{
    // The main window's control outlives the application object; by then its windows are gone.
    if (QCoreApplication::instance())
        fechaVisualizacao();
}

// Leaves janela_ and any open preview as they are, so a window set once keeps receiving previews
// across cleared runs.
void Controle::limpa()
{
    selecao_.clear();
    valoresSelecao_.clear();
    formulas_.clear();
    valoresFormulas_.clear();
    titulo_.clear();
    modelo_.clear();
    arquivoPdf_.clear();
    destino_ = Tela;
}

void Controle::setSelecao(const QString &formula, const QList<Variant> &valores)
{
    selecao_ = formula;
    valoresSelecao_ = valores;
}

// Grows both lists together with empty items up to `indice`, so formulas_ and valoresFormulas_
// keep one length. For example, setFormula(2, ...) on empty lists adds items 0 and 1 as "" before
// setting 2. executa skips blank items when parsing, but they still appear in the Pedido as "".
void Controle::setFormula(int indice, const QString &item, const QList<Variant> &valores)
{
    while (formulas_.size() <= indice) {
        formulas_ << QString();
        valoresFormulas_ << QList<Variant>();
    }
    formulas_[indice] = item;
    valoresFormulas_[indice] = valores;
}

void Controle::setTitulo(const QString &titulo) { titulo_ = titulo; }

void Controle::setModelo(const QString &nome) { modelo_ = nome; }

// One list for the whole process, shared by every Controle; nothing here ever clears it.
QList<Controle::Pedido> &Controle::pedidos()
{
    static QList<Pedido> p;
    return p;
}

// The second place looked in is the resources folder's "reports" subfolder; the first non-empty
// answer wins.
QString Controle::arquivoModelo(const QString &nome)
{
    const QString proprio = ui::achaSemCaixa(ui::Configuracao::pastaPrograma(), nome);
    if (!proprio.isEmpty())
        return proprio;
    return ui::achaSemCaixa(ui::Configuracao::pastaRecursos() + QStringLiteral("/reports"), nome);
}

Modelo::VerificaNome &Controle::verificaNome()
{
    static Modelo::VerificaNome v;
    return v;
}

namespace {

// The default name check: false when no database is open or the table is missing. An empty field
// name asks only for the table.
bool nomeNoBanco(const QString &tabela, const QString &campo)
{
    auto &db = dao::Database::instance();
    if (!db.isOpen() || !db.tableExists(tabela))
        return false;
    return campo.isEmpty() || db.fieldExists(tabela, campo);
}

} // namespace

Motor::AchaFigura &Controle::achaFigura()
{
    // A blank value has no picture. For "foto" the trimmed value is tried in FOTOS as it is, then
    // with .JPG, then with .BMP, and a match counts only if it is a regular file. For example, "
    // 1234 " tries 1234, 1234.JPG and 1234.BMP. Any other kind takes the value as a path that must
    // exist.
    static Motor::AchaFigura a = [](const QString &figura, const Variant &valor) -> QString {
        const QString nome = valor.toString().trimmed();
        if (nome.isEmpty())
            return {};
        if (figura == QLatin1String("foto")) {
            // A registration number names its photo without the extension.
            const QString fotos = ui::Configuracao::pastaPrograma() + QStringLiteral("/FOTOS");
            for (const QString &ext : {QString(), QStringLiteral(".JPG"), QStringLiteral(".BMP")})
                if (const QString f = ui::achaSemCaixa(fotos, nome + ext); !f.isEmpty() && QFileInfo(f).isFile())
                    return f;
            return {};
        }
        return QFileInfo::exists(nome) ? nome : QString();
    };
    return a;
}

std::function<QHash<QString, Variant>()> &Controle::empresaFixa()
{
    // Unset by default; executa then gives the Motor an empty hash.
    static std::function<QHash<QString, Variant>()> f;
    return f;
}

std::function<bool()> &Controle::haImpressora()
{
    // True when Qt lists at least one printer name.
    static std::function<bool()> h = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    return h;
}

Visualizacao *Controle::visualizacao() const { return visualizacao_; }

void Controle::fechaVisualizacao()
{
    // When the preview was already destroyed (with its window, say), the QPointer is null and the
    // delete does nothing.
    delete visualizacao_.data();
    visualizacao_ = nullptr;
}

void Controle::executa()
{
    // The request is recorded before the template is looked for, so a run that throws still leaves
    // its Pedido in pedidos().
    Pedido pedido;
    pedido.modelo = modelo_;
    pedido.selecao = Formula::preenche(selecao_, valoresSelecao_);
    for (qsizetype i = 0; i < formulas_.size(); ++i)
        pedido.formulas << Formula::preenche(formulas_[i], valoresFormulas_[i]);
    pedido.legenda = janela_ ? janela_->windowTitle() : QString();
    pedido.titulo = titulo_;
    pedido.destino = destino_;
    pedidos() << pedido;

    const QString arquivo = arquivoModelo(modelo_);
    if (modelo_.isEmpty() || arquivo.isEmpty())
        throw ErroRelatorio(errModeloAusente, QStringLiteral("Modelo de relatório não encontrado: ") + modelo_);
    // A hook set by tests or callers wins; otherwise names are checked in the open database. The
    // same check serves the template load and the formula fields below.
    const Modelo::VerificaNome verifica = verificaNome() ? verificaNome() : Modelo::VerificaNome(nomeNoBanco);
    const Modelo modelo = Modelo::carrega(arquivo, verifica);

    const Formula selecao = Formula::analisa(selecao_, valoresSelecao_);
    // Items whose text is blank are skipped, so the gaps setFormula fills in cost nothing; a parse
    // error raises errFormula.
    QList<ItemFormula> itens;
    for (qsizetype i = 0; i < formulas_.size(); ++i)
        if (!formulas_[i].trimmed().isEmpty())
            itens << ItemFormula::analisa(formulas_[i], valoresFormulas_[i]);
    // A field the template's tables do not hold is refused before any row is read.
    for (const QList<NomeCampo> &campos : [&] {
             // The selection's fields first, then each item's, in list order.
             QList<QList<NomeCampo>> l{selecao.campos()};
             for (const ItemFormula &f : itens)
                 l << f.valor.campos();
             return l;
         }())
        for (const NomeCampo &c : campos)
            if (!verifica(c.tabela, c.campo))
                throw ErroRelatorio(errFormula, QStringLiteral("Erro na fórmula: campo desconhecido {") + c.tabela
                                                    + QLatin1Char('.') + c.campo + QLatin1Char('}'));
    // empresaFixa is called once per run, and only when set.
    auto motor = std::make_shared<Motor>(modelo, selecao, itens, achaFigura(),
                                         empresaFixa() ? empresaFixa()() : QHash<QString, Variant>());
    // Read once, so the whole run uses one day.
    const QDate hoje = ui::Relogio::hoje();
    // The printout's name: the preview's, the job's in the printer's queue, the PDF's.
    const QString titulo = titulo_.isEmpty() && janela_ ? janela_->windowTitle() : titulo_;

    switch (destino_) {
    case Tela: {
        // A previous preview is closed first, so the window holds one at a time.
        fechaVisualizacao();
        auto *v = new Visualizacao(motor, modelo, titulo, hoje, janela_);
        if (janela_) {
            // A window without a layout gets a margin-less vertical one, parented to the window,
            // so the preview fills it.
            if (!janela_->layout()) {
                auto *l = new QVBoxLayout(janela_);
                l->setContentsMargins(0, 0, 0, 0);
            }
            janela_->layout()->addWidget(v);
        }
        visualizacao_ = v;
        v->show();
        v->gera();
        break;
    }
    case Impressora: {
        // Checked before the default printer is touched; the message comes from the printer layer.
        if (!haImpressora()()) throw ErroRelatorio(errSemImpressora, ui::textoSemImpressora());
        ui::Printer &padrao = ui::Printer::padrao();
        // Page setup is applied only when the default printer's backend is the QPrinter one; any
        // other backend gets just the title.
        if (auto *q = dynamic_cast<ui::QPrinterBackend *>(&padrao.destino()))
            Visualizacao::aplicaPagina(q->printer(), modelo);
        padrao.destino().defineTitulo(titulo);
        // A printer of its own on the program's backend, so the run leaves the program's scale and font alone.
        ui::Printer p(std::shared_ptr<ui::PrinterBackend>(&padrao.destino(), [](ui::PrinterBackend *) {}));
        motor->desenha(dao::Database::instance(), p, hoje);
        break;
    }
    case ArquivoPdf: {
        auto pdf = ui::QPrinterBackend::pdf(arquivoPdf_);
        pdf->defineTitulo(titulo);
        Visualizacao::aplicaPagina(pdf->printer(), modelo);
        ui::Printer p(pdf);
        // Only ImpressaoDesistida ends the run quietly; any other error from drawing reaches the
        // caller.
        try {
            motor->desenha(dao::Database::instance(), p, hoje);
        } catch (const ui::ImpressaoDesistida &) {
            // A file the program may not write, or one not to be replaced: the box has said so.
        }
        break;
    }
    }
}

} // namespace report
