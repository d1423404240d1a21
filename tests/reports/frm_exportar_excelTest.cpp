// The export window: its month and year presets, "E&xportar" writing nothing, and the workbook
// CopiaParaPlanilha writes (a ZIP whose sheet holds the field names and every record).
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "reports/frm_exportar_excel.h"
#include "tests/reports/AmbienteRelatorio.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <zip.h>

namespace {

class ExportaTest : public AmbienteRelatorio {
protected:
    // The text of one entry of a ZIP file.
    static QString entrada(const QString &zipArquivo, const char *nome)
    {
        // Opens the archive read-only; if it cannot be opened the helper gives an empty string, so
        // a missing or unreadable workbook shows up as failed `contains` checks rather than a
        // crash.
        int erro = 0;
        zip_t *z = zip_open(QFile::encodeName(zipArquivo).constData(), ZIP_RDONLY, &erro);
        if (!z)
            return {};
        QByteArray dados;
        // A missing entry leaves `dados` empty, so the result is an empty string, the same as for
        // an archive that will not open.
        if (zip_file_t *f = zip_fopen(z, nome, 0)) {
            char buf[4096];
            zip_int64_t lidos;
            // Reads in 4096-byte chunks until `zip_fread` gives 0 at the end or a negative value
            // on error; either stops the loop and keeps what was read.
            while ((lidos = zip_fread(f, buf, sizeof buf)) > 0)
                dados.append(buf, int(lidos));
            zip_fclose(f);
        }
        zip_close(z);
        return QString::fromUtf8(dados);
    }
};

} // namespace

TEST_F(ExportaTest, WorkbookHoldsTheHeaderAndEveryRecord)
{
    insere(u("turmas"), {{u("Turma"), u("1A")}, {u("curso"), u("INFANTIL")}, {u("máximodealuno"), 30}});
    insere(u("turmas"), {{u("Turma"), u("2B")}, {u("curso"), u("FUNDAMENTAL")}, {u("máximodealuno"), 25}});
    const dao::QueryResult dados =
        db().select(u("SELECT \"Turma\", curso, \"máximodealuno\" FROM turmas ORDER BY \"Turma\""));
    const QString arquivo = doOperador.filePath(u("turmas.xlsx"));
    ASSERT_TRUE(CopiaParaPlanilha(dados, arquivo));
    // The workbook keeps its texts in the shared-strings entry and the cells in the sheet entry,
    // so the names and values are looked for in the first and the row count in the second.
    const QString textos = entrada(arquivo, "xl/sharedStrings.xml");
    const QString folha = entrada(arquivo, "xl/worksheets/sheet1.xml");
    for (const char *t : {"Turma", "curso", "máximodealuno", "1A", "INFANTIL", "2B", "FUNDAMENTAL"})
        EXPECT_TRUE(textos.contains(u(t))) << t;
    // Three rows: the names and both records, the last one included.
    EXPECT_TRUE(folha.contains(u("<row r=\"3\"")));
    // No row 4: the header plus the two records make exactly three rows, with nothing extra after
    // the last record.
    EXPECT_FALSE(folha.contains(u("<row r=\"4\"")));
    // The number 25 is kept as a cell value in the sheet, not among the shared strings.
    EXPECT_TRUE(folha.contains(u("<v>25</v>")));
    // A destination inside a folder that does not exist makes the export return false.
    EXPECT_FALSE(CopiaParaPlanilha(dados, doOperador.filePath(u("nao-ha/turmas.xlsx"))));
}

TEST_F(ExportaTest, PresetsAndNothingToExport)
{
    // With the clock fixed at 10 January 2025, the window opens on the month before: December of
    // 2024.
    ui::Relogio::fixa(QDate(2025, 1, 10));
    frm_exportar_excel &f = Form<frm_exportar_excel>();
    EXPECT_EQ(f.cbomês->currentText(), u("DEZEMBRO"));
    EXPECT_EQ(f.cboano->currentText(), u("2024"));
    EXPECT_EQ(f.cboano->count(), 3);
    // The export box is expected before the click, and its icon is checked afterwards.
    caixas->espera(u("Não há procedimentos autoriazados"));
    f.Command1->click();
    EXPECT_EQ(caixas->vistas().last().icone, int(vbInformation));
    Unload<frm_exportar_excel>();
    // With the clock at 15 March 2024, the month before stays in the same year: February 2024.
    ui::Relogio::fixa(QDate(2024, 3, 15));
    frm_exportar_excel &g2 = Form<frm_exportar_excel>();
    EXPECT_EQ(g2.cbomês->currentText(), u("FEVEREIRO"));
    EXPECT_EQ(g2.cboano->currentText(), u("2024"));
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}
