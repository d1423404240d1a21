/*
 * A form for exporting a file for validation by the SES, with a drive list, a month and a year, a
 * progress panel and two buttons, plus a helper that writes a query result into a new .xlsx
 * workbook. After the access check, "E&xportar" shows that there are no authorised procedures, so
 * the form never calls the helper. CopiaParaPlanilha writes the workbook under ui::Gravacao's
 * temporary name and replaces the chosen file only after libxlsxwriter has closed the workbook
 * without error.
 */
#include "reports/frm_exportar_excel.h"

#include "controls/VexaControlsHost.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Gravacao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <xlsxwriter.h>

using ui::cria;


bool CopiaParaPlanilha(const dao::QueryResult &dados, const QString &caminho, int linha, int coluna)
{
    // The writer makes the workbook under the name it is given: a new file beside the one chosen,
    // which takes its place once the workbook is whole.
    ui::Gravacao arquivo(caminho, ui::Gravacao::Planilha);
    if (!arquivo.aberta()) return false;
    // libxlsxwriter takes a byte path, so QFile::encodeName turns the name into the file system's
    // encoding.
    lxw_workbook *wb = workbook_new(QFile::encodeName(arquivo.temporario()).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    // The call counts from 1 and libxlsxwriter counts from 0. For example, linha 3 and coluna 2
    // put the field names in row index 2 from column index 1.
    const lxw_row_t l0 = lxw_row_t(linha - 1);
    const lxw_col_t c0 = lxw_col_t(coluna - 1);
    for (qsizetype j = 0; j < dados.columns.size(); ++j)
        worksheet_write_string(ws, l0, lxw_col_t(c0 + j), dados.columns[j].toUtf8().constData(), nullptr);
    // Record i goes one row below the header, at l0 + 1 + i. With linha 3, the first record lands
    // on row index 3.
    for (size_t i = 0; i < dados.rows.size(); ++i)
        for (size_t j = 0; j < dados.rows[i].size(); ++j) {
            const dao::Variant &v = dados.rows[i][j];
            const lxw_row_t l = lxw_row_t(l0 + 1 + i);
            const lxw_col_t c = lxw_col_t(c0 + j);
            // Null and Empty fields leave the cell blank. Long, Double and Currency are written as
            // numbers, so the sheet can compute with them. Every other type goes in as its text.
            switch (v.type()) {
            case dao::Variant::Type::Null:
            case dao::Variant::Type::Empty:
                break;   // an empty cell
            case dao::Variant::Type::Long:
            case dao::Variant::Type::Double:
            case dao::Variant::Type::Currency:
                worksheet_write_number(ws, l, c, v.toDouble(), nullptr);
                break;
            default:
                worksheet_write_string(ws, l, c, v.toString().toUtf8().constData(), nullptr);
            }
        }
    // The && only lets conclui run when workbook_close succeeded. A workbook that failed to close
    // therefore never takes the chosen file's place.
    return workbook_close(wb) == LXW_NO_ERROR && arquivo.conclui();
}

frm_exportar_excel::frm_exportar_excel()
{
    setObjectName(n("frm_exportar_excel"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(6450), ui::twips(4500));

    Label1 = cria<QLabel>(this, n("Label1"), 120, 120, 6135, 375);
    Label1->setText(n("Exportação de arquivo para validação pela SES"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    Label1->setAlignment(Qt::AlignHCenter);
    lblmensagem = cria<QLabel>(this, n("lblmensagem"), 120, 600, 6135, 315);
    lblmensagem->setText(n("Mensagem"));
    lblmensagem->setStyleSheet(n("color: red"));
    lblmensagem->setAlignment(Qt::AlignHCenter);

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 1020, 6135, 1095);
    Drive1 = cria<QComboBox>(Frame1, n("Drive1"), 120, 480, 2535, 315);
    // The list offers every valid, ready volume, including read-only ones.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            Drive1->addItem(v.rootPath());
    cbomês = cria<QComboBox>(Frame1, n("cbomês"), 2760, 480, 1695, 315);
    cboano = cria<QComboBox>(Frame1, n("cboano"), 4560, 480, 1455, 315);

    // The panel with the progress bar and its two labels; no code moves them.
    VexaControlsHost &host = VexaControlsHost::instance();
    Pnl_Reletorio = host.create(n("VexaPanel"), this);
    // When VexaPanel cannot be created, a plain QWidget takes its place so the labels still have a
    // parent. The Caption and Style calls then only set dynamic properties. PBar may stay null, so
    // anything that uses it must check it first.
    if (!Pnl_Reletorio)
        Pnl_Reletorio = new QWidget(this);
    Pnl_Reletorio->setObjectName(n("Pnl_Reletorio"));
    ui::colocaTwips(Pnl_Reletorio, 120, 2280, 6135, 1095);
    Pnl_Reletorio->setProperty("Caption", QString());
    Pnl_Reletorio->setProperty("Style", 1);   // sunken
    PBar = host.create(n("VexaProgressBar"), Pnl_Reletorio);
    if (PBar) {
        PBar->setObjectName(n("PBar"));
        ui::colocaTwips(PBar, 120, 600, 5895, 375);
    }
    Lbl_Campos = cria<QLabel>(Pnl_Reletorio, n("Lbl_Campos"), 120, 240, 1455, 255);
    Lbl_Campos->setText(n("Progresso:"));
    Lbl_Pct = cria<QLabel>(Pnl_Reletorio, n("Lbl_Pct"), 5280, 240, 735, 255);
    Lbl_Pct->setText(n("0%"));

    Command1 = cria<QPushButton>(this, n("Command1"), 2880, 3600, 1575, 495);
    Command1->setText(n("E&xportar"));
    cmdsair = cria<QPushButton>(this, n("cmdsair"), 4680, 3600, 1575, 495);
    cmdsair->setText(n("Sai&r"));
    LigaTratador(Command1, &QPushButton::clicked, this, &frm_exportar_excel::Command1_Click);
    LigaTratador(cmdsair, &QPushButton::clicked, this, &frm_exportar_excel::cmdsair_Click);
    defineSaida(cmdsair);
}

void frm_exportar_excel::Form_Load()
{
    setWindowTitle(g.titulosistema.toString());
    cbomês->addItems({n("JANEIRO"), n("FEVEREIRO"), n("MARÇO"), n("ABRIL"), n("MAIO"), n("JUNHO"), n("JULHO"),
                      n("AGOSTO"), n("SETEMBRO"), n("OUTUBRO"), n("NOVEMBRO"), n("DEZEMBRO")});
    const QDate hoje = ui::Relogio::hoje();
    // The month before this one: December in January, of the year before.
    cbomês->setCurrentIndex((hoje.month() + 10) % 12);
    for (int k = 0; k < 3; ++k)
        cboano->addItem(QString::number(hoje.year() - k));
    // Index 1 is last year, which pairs with December being picked in January.
    cboano->setCurrentIndex(hoje.month() == 1 ? 1 : 0);
}

void frm_exportar_excel::Command1_Click()
{
    // When the check fails, the method returns before any message or cursor change.
    if (!VerificaAcesso(3, vbExclamation, n("Acesso Negado")))
        return;
    ui::CursorEspera espera;
    lblmensagem->setText(n("Exportando. Por favor aguarde mais um pouco ..."));
    // repaint draws the message at once, since no event runs before the modal box.
    lblmensagem->repaint();
    espera.restaura();
    // Whatever drive, month and year are chosen, the export stops here, and the red label keeps
    // the "Exportando" text.
    MsgBox(n("Não há procedimentos autoriazados"), vbInformation);
}

// Closes the form, the same action as the exit set by defineSaida.
void frm_exportar_excel::cmdsair_Click() { Unload(this); }
