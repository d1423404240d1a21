/*
 * Does the registration window's work that needs no widget: it checks CPF numbers and the form's
 * fields, writes, deletes and archives a person across the people, documents and month tables,
 * sums up a year of payments, keeps the photo files and gives the fixed pick lists. Every table
 * access goes through the one shared dao::Database. Each write path opens a dao::Transacao first
 * and commits only after its last step, so a return or an exception before that point leaves it
 * uncommitted. Numbers starting with 'A' are students: only they move a class headcount through
 * moveLotacao and own grades and payments. Photos are files named after the number, in FOTOS or
 * the program folder.
 */
#include "registration/Cadastro.h"

#include "core/Dinheiro.h"
#include "core/Lotacao.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Imagens.h"
#include "platform/ui/TextoLimpo.h"
#include "schema/Layouts.h"
#include "platform/Texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace cadastro {

using dao::Variant;

QString modoalteracao;
QString resultadovalidacao;

namespace {

// Column suffixes in calendar order; resumoPagamentos joins them to "vlpg_", "dtpg_" and "local"
// to name each month's columns.
const char *const sufixos[12] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

dao::Database &banco() { return dao::Database::instance(); }

// The table recordset of `tabela` on the person's row; noMatch() tells whether there is one.
dao::Recordset achaPorMatricula(const QString &tabela, const QString &matricula)
{
    dao::Recordset rs = banco().openTable(tabela);
    rs.setIndex(QStringLiteral("Primarykey"));
    rs.seek(QStringLiteral("="), matricula);
    return rs;
}

} // namespace

QString mascaraCpf() { return QStringLiteral("999 999 999-99"); }
QString mascaraCep() { return QStringLiteral("99 999-999"); }
QString mascaraTelefone() { return QStringLiteral("(999)999999999"); }
QString mascaraData(bool ano4) { return ano4 ? QStringLiteral("99/99/9999") : QStringLiteral("99/99/99"); }

// ---- CPF ----

bool CheckCPF(const QString &cpf)
{
    // Both tests are needed: trimming alone would accept a short text padded with spaces, and the
    // later loop reads positions 0 to 10 unchecked, so the raw text must also hold 11 characters.
    if (cpf.trimmed().size() != 11 || cpf.size() < 11) return false;
    int d[12] = {};
    // d is indexed from 1 so the weights below read as 11 - i and 12 - i; a non-digit counts as 0
    // rather than refusing the text.
    for (int i = 1; i <= 11; ++i) {
        const QChar c = cpf.at(i - 1);
        d[i] = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
    }
    int s1 = 0;
    // Worked example for 111 444 777 35: s1 = 162, 162 % 11 = 8, r1 = 3, which matches d[10]; s2 =
    // 204, 204 % 11 = 6, r2 = 5, which matches d[11].
    for (int i = 1; i <= 9; ++i) s1 += d[i] * (11 - i);
    int r1 = 11 - s1 % 11;
    // A remainder of 0 or 1 gives 11 or 10, and both become check digit 0.
    if (r1 >= 10) r1 = 0;
    if (d[10] != r1) return false;
    int s2 = 0;
    for (int i = 1; i <= 10; ++i) s2 += d[i] * (12 - i);
    int r2 = 11 - s2 % 11;
    if (r2 >= 10) r2 = 0;
    return d[11] == r2;
}

QString juntaDigitosCPF(const QString &t)
{
    // Skips the mask's separators at positions 3, 7 and 11, so "123 456 789-01" becomes
    // "12345678901"; a shorter text simply yields fewer digits.
    return t.mid(0, 3) + t.mid(4, 3) + t.mid(8, 3) + t.mid(12, 2);
}

QString confereCpfResponsavel(const QString &digitos)
{
    const QString aparado = digitos.trimmed();
    // A short text gets its own message with the trimmed text appended, so the user sees what was
    // read; every later failure shares the one message below.
    if (aparado.size() < 11) return n("CPF do responsável pelo pagamento com erro. ->") + aparado;
    const QString erro = n("CPF do responsável com erro.");
    if (!CheckCPF(digitos)) return erro;
    // Eleven copies of one digit from 1 to 9 pass the check-digit arithmetic but are refused here.
    for (char c = '1'; c <= '9'; ++c)
        if (digitos == QString(11, QChar::fromLatin1(c))) return erro;
    // CheckCPF counts a non-digit as 0, so this loop is what refuses letters or mask underscores
    // among the first 11 characters.
    for (QChar c : digitos.left(11))
        if (!(c >= u'0' && c <= u'9')) return erro;
    return {};
}

// ---- Validation ----

SaidaValidacao validaCadastro(const EntradaValidacao &e)
{
    SaidaValidacao s;
    // Every failure is recorded in the order the checks run and marks the result invalid; foco is
    // the control's objectName, and "" leaves the focus where it is.
    auto falha = [&](const char *msg, const char *foco) {
        s.falhas.append({n(msg), n(foco)});
        s.valido = false;
    };

    // This chain stops at its first gap, so at most one of these required-box messages is reported
    // per call.
    if (!ui::temLetraOuDigito(e.nome))
        falha("Faltou o nome.", "txtnome");
    else if (e.cidadeNasc.trimmed().isEmpty()) falha("Faltou a cidade de nascimento", "txtcidade_nasc");
    else if (e.textoEstado[0].isEmpty()) falha("Faltou o estado em que nasceu.", "lstestado(1)");
    else if (e.turmaCargo.trimmed().isEmpty()) falha("Faltou o cargo ou função do funcionário.", "txtturmacargo");
    else if (e.endereco.trimmed().isEmpty()) falha("Faltou o endereco.", "txtendereço");
    else if (e.bairro.trimmed().isEmpty()) falha("Faltou o bairro.", "txtbairro");
    else if (e.sangue.trimmed().isEmpty()) falha("Faltou o tipo sanguíneo", "cbosangue");

    // The sex and birth-state rows are checked on their own whatever the chain found; a valid row
    // is echoed back so the window reselects it.
    if (e.linhaSexo <= 0) falha("Faltou o sexo", "lstsexo");
    else s.selSexo = e.linhaSexo;

    if (e.linhaEstado[0] <= 0) falha("Faltou o estado.", "lstestado(1)");
    else s.selEstado[0] = e.linhaEstado[0];

    // The parents' state is required only when a parent's name is given and no state text is
    // selected; the father is tested first, and the mother only when the father's branch is not
    // taken.
    if (e.textoEstado[1].trimmed().isEmpty() && !e.nomePai.trimmed().isEmpty()) {
        if (e.linhaEstado[1] <= 0) falha("Faltou a naturalidade do pai.", "lstestado(2)");
        else s.selEstado[1] = e.linhaEstado[1];
    } else if (e.textoEstado[2].trimmed().isEmpty() && !e.nomeMae.trimmed().isEmpty()) {
        if (e.linhaEstado[2] <= 0) falha("Faltou a naturalidade da mãe.", "lstestado(3)");
        else s.selEstado[2] = e.linhaEstado[2];
    }

    QString tipoResp = e.tipoResp, nomeResp = e.nomeResp;
    // An empty parent's name also clears that parent's state row (0). A payer kind naming that
    // parent is reset to " " together with the payer's name, and the result is marked invalid
    // without any message.
    if (e.nomePai.trimmed().isEmpty()) {
        s.selEstado[1] = 0;
        if (tipoResp == n("Pai")) {
            tipoResp = nomeResp = n(" ");
            s.limpaResponsavel = true;
            s.valido = false;
        }
    }
    if (e.nomeMae.trimmed().isEmpty()) {
        s.selEstado[2] = 0;
        if (tipoResp == n("Mãe")) {
            tipoResp = nomeResp = n(" ");
            s.limpaResponsavel = true;
            s.valido = false;
        }
    }

    // Only student numbers outside public school need a payer; the local copies are used so a
    // payer just cleared above counts as missing.
    if (e.matricula.startsWith(u'A') && !e.escolaPublica) {
        if (tipoResp.trimmed().isEmpty()) falha("Faltou tipo de responsável pelo pagamento", "cboresppgt");
        if (nomeResp.trimmed().isEmpty()) falha("Faltou o responsável pelo pagamento", "");
        // The CPF box's text with no digits typed is its bare mask, underscores in every digit
        // place.
        if (e.cpfResp.trimmed() == n("___ ___ ___-__")) {
            falha("Faltou o CPF do responsável pelo pagamento", "mskcpfpgt");
            s.habilitaCpfResp = true;
        }
    }
    return s;
}

// ---- Save ----

Documentos formaDocumentos(const QString &mat, const QString &rg, const QString &cpf, const QString &ctps,
                           const QString &pis, const QString &escolaridade, const QString &curso,
                           const QString &titulo, const QString &zona, const QString &secao, const QString &obs,
                           const QString &horario, const QString &d1, const QString &d2, const QString &d3)
{
    const QString b = QStringLiteral(" ");
    Documentos d;
    // Several columns get a trailing space; the CPF is padded and then cut to 14, so a full mask
    // text "123 456 789-01" (14 characters) loses the added space, while an 11-character text
    // keeps it (12).
    d.matricula = mat.trimmed();
    d.identidade = rg.trimmed() + b;
    d.cpf = (cpf + b).left(14);
    d.ctps = ctps + b;
    d.pis = pis.trimmed();
    // Schooling is cut to 20 characters and the timetable to 25 before upper-casing.
    d.escolaridade = escolaridade.left(20).toUpper();
    d.curso = curso;
    d.titulo = titulo.trimmed() + b;
    d.zona = zona.trimmed() + b;
    d.secao = secao.trimmed() + b;
    d.obs = obs.trimmed() + b;
    d.horario = horario.left(25).toUpper() + b;
    d.disciplina1 = d1 + b;
    d.disciplina2 = d2 + b;
    d.disciplina3 = d3 + b;
    return d;
}

namespace {

// An invalid (empty) QDate is stored as a null column, never as a date.
Variant data(const QDate &d) { return d.isValid() ? Variant(d) : Variant::null(); }

void escrevePessoal(dao::Recordset &rs, const Pessoa &p, bool alteracao)
{
    rs[n("nome")] = p.nome;
    rs[n("matrícula")] = p.matricula;
    // A change leaves class, course, grade, shift and the active flag as stored; class columns are
    // written only for a new person flagged comTurma, and the cargo only when comCargo is set.
    if (!alteracao && p.comTurma) {
        rs[n("turma")] = p.turma;
        rs[n("curso")] = p.curso;
        rs[n("série")] = p.serie;
        rs[n("turno")] = p.turno;
    }
    if (!alteracao) rs[n("ativo")] = p.ativo;
    if (p.comCargo) rs[n("cargo")] = p.cargo;
    rs[n("sexo")] = p.sexo;
    rs[n("nascimento")] = data(p.nascimento);
    rs[n("data_adm")] = data(p.admissao);
    rs[n("estado_nasc")] = p.estadoNasc;
    rs[n("cidade_nasc")] = p.cidadeNasc;
    rs[n("endereço")] = p.endereco;
    rs[n("bairro")] = p.bairro;
    rs[n("cidade_end")] = p.cidadeEnd;
    rs[n("sangue")] = p.sangue;
    rs[n("cep")] = p.cep;
    rs[n("nome_mãe")] = p.nomeMae;
    rs[n("estado_mãe")] = p.estadoMae;
    rs[n("nome_pai")] = p.nomePai;
    rs[n("estado_pai")] = p.estadoPai;
    rs[n("tel1")] = p.tel1;
    rs[n("tel2")] = p.tel2;
    rs[n("observação")] = p.observacao;
    rs[n("resppgt")] = p.resppgt;
    rs[n("cpfpgt")] = p.cpfpgt;
    rs[n("tiporesppgt")] = p.tiporesppgt;
    rs[n("numero_no_diário")] = p.numeroDiario;
}

void escreveDocumentos(dao::Recordset &rs, const Documentos &d)
{
    rs[n("matrícula")] = d.matricula;
    rs[n("identidade")] = d.identidade;
    rs[n("cpf")] = d.cpf;
    rs[n("ctps")] = d.ctps;
    rs[n("pis")] = d.pis;
    rs[n("escolaridade")] = d.escolaridade;
    rs[n("curso")] = d.curso;
    rs[n("título")] = d.titulo;
    rs[n("zona")] = d.zona;
    rs[n("seção")] = d.secao;
    rs[n("obs")] = d.obs;
    rs[n("hor_disponível")] = d.horario;
    rs[n("disciplina1")] = d.disciplina1;
    rs[n("disciplina2")] = d.disciplina2;
    rs[n("disciplina3")] = d.disciplina3;
}

} // namespace

bool gravaPessoa(const Pessoa &p, bool alteracao)
{
    // The table key is the last 11 characters of the number, the length of "A1234-56789".
    const QString chave = p.matricula.right(11);
    dao::Transacao t;

    dao::Recordset pessoal = achaPorMatricula(n("pessoal"), chave);
    if (alteracao) {
        // Returning here before any write leaves the transaction uncommitted.
        if (pessoal.noMatch()) return false;
        pessoal.edit();
    } else {
        // A number is issued once: a stored person is never added a second time (the window can
        // be showing a stored person while its confirm button still adds).
        if (!pessoal.noMatch()) throw dao::DaoError::make(dao::errDuplicate);
        pessoal.addNew();
    }
    escrevePessoal(pessoal, p, alteracao);
    // The people row is written before any dependent row, so a duplicate-number exception above
    // stops everything.
    pessoal.update();

    // Only a new student raises a class headcount, and it is the class in turmaContagem.
    if (!alteracao && p.matricula.startsWith(u'A')) moveLotacao(p.turmaContagem, +1);

    dao::Recordset docs = achaPorMatricula(n("documentos"), chave);
    // The documents row is created when absent, so a change also repairs a person who had none.
    if (docs.noMatch()) docs.addNew();
    else docs.edit();
    escreveDocumentos(docs, p.doc);
    docs.update();

    for (const QString &mes : schema::tabelasMeses()) {
        if (!alteracao) {
            // A new person's old rows in each month table are deleted before one fresh row is
            // added, so every month table ends with exactly one row for the number.
            banco().execute(n("DELETE FROM \"") + mes + n("\" WHERE \"matrícula\" = ?"), {p.matricula});
            dao::Recordset rs = banco().openTable(mes);
            rs.addNew();
            rs[n("matrícula")] = p.matricula;
            rs[n("Nome")] = p.nome;
            rs[n("data_adm")] = data(p.admissao);
            rs.update();
        } else {
            dao::Recordset rs = achaPorMatricula(mes, chave);
            // On a change, a month table without the person's row is skipped rather than given
            // one.
            if (rs.noMatch()) continue;
            rs.edit();
            rs[n("Nome")] = p.nome;
            rs[n("data_adm")] = data(p.admissao);
            rs.update();
        }
    }
    t.commit();
    return true;
}

bool excluiPessoa(const QString &matricula)
{
    const QString chave = matricula.trimmed();
    dao::Transacao t;
    dao::Recordset pessoal = achaPorMatricula(n("pessoal"), chave);
    if (pessoal.noMatch()) return false;
    // The class is read before del(), since the deleted row can no longer be read; the headcount
    // below needs it.
    const QString turma = pessoal[n("turma")].toString();
    pessoal.del();

    for (const QString &mes : schema::tabelasMeses())
        banco().execute(n("DELETE FROM \"") + mes + n("\" WHERE \"matrícula\" = ?"), {chave});

    if (chave.startsWith(u'A')) {
        moveLotacao(turma, -1);
        banco().execute(n("DELETE FROM \"notas\" WHERE \"matrícula\" = ?"), {chave});
        // The payments table names its key column "Matrícula" with a capital M, unlike the other
        // tables.
        banco().execute(n("DELETE FROM \"pagamentos\" WHERE \"Matrícula\" = ?"), {chave});
    }
    banco().execute(n("DELETE FROM \"documentos\" WHERE \"matrícula\" = ?"), {chave});
    t.commit();
    return true;
}

bool arquivaPessoa(const QString &matricula)
{
    const QString chave = matricula.trimmed();
    dao::Transacao t;
    dao::Recordset pessoal = achaPorMatricula(n("pessoal"), chave);
    if (pessoal.noMatch()) return false;

    dao::Recordset morto = banco().openTable(n("morto"));
    morto.addNew();
    // Only the name is trimmed on the way into the archive; the listed columns are copied as
    // stored values.
    morto[n("nome")] = pessoal[n("nome")].toString().trimmed();
    static const char *const copiadas[] = {
        "matrícula", "turma", "curso", "série", "ativo", "cargo", "sexo", "nascimento", "data_adm",
        "estado_nasc", "cidade_nasc", "endereço", "bairro", "cidade_end", "sangue", "cep", "nome_mãe",
        "estado_mãe", "nome_pai", "estado_pai", "tel1", "tel2", "observação", "resppgt", "cpfpgt", "tiporesppgt",
    };
    for (const char *c : copiadas) morto[n(c)] = pessoal[n(c)].value();
    morto.update();

    // The class is read from the row before del() removes it, and only a student number lowers a
    // headcount.
    if (chave.startsWith(u'A')) moveLotacao(pessoal[n("turma")].toString(), -1);
    pessoal.del();
    t.commit();
    return true;
}

// ---- Payment summary ----

ResumoAno resumoPagamentos(const QString &matricula, int ano, const QDate &admissao, const QDate &hoje,
                           const QString &formatoData)
{
    ResumoAno r;
    dao::Recordset rs = banco().openQuery(n("pagamentos"), n("\"Matrícula\" = ?"), {matricula});
    // No payment rows at all gives a message; rows for other years only, gives " " and the twelve
    // defaults.
    if (rs.eof()) {
        r.mensagem = n("Nenhum pagamento encontrado");
        return r;
    }
    r.mensagem = n(" ");
    while (!rs.eof() && rs[n("ano")].toLong() != ano) rs.moveNext();
    if (rs.eof()) return r;

    int naoPagos = 0;
    bool pago[12] = {};
    for (int m = 0; m < 12; ++m) {
        const QString s = n(sufixos[m]);
        const Variant v = rs[n("vlpg_") + s].value();
        // Whatever dinheiro::mesPago decides is paid fills value, date and place; an unpaid month
        // keeps MesPago's defaults "0,00", " ", " ".
        pago[m] = dinheiro::mesPago(v);
        if (pago[m]) {
            r.meses[m].valor = dinheiro::formataValorCurto(v.toCurrency());
            r.meses[m].data = rs[n("dtpg_") + s].toDateTime().date().toString(formatoData);
            const Variant local = rs[n("local") + s].value();
            // A null place column keeps the default " " instead of becoming an empty string.
            if (!local.isNull()) r.meses[m].local = local.toString();
        } else {
            ++naoPagos;
        }
    }
    const int pagos = 12 - naoPagos;
    if (pagos == 0) r.mensagem = n("Não houve pagamento neste ano.");
    else r.mensagem = n(" ") + QString::number(pagos) + (pagos == 1 ? n(" Pagamento neste ano.") : n(" Pagamentos neste ano."));

    // Admitted during this calendar year: the months before the admission month are not owed.
    if (!admissao.isValid() || admissao <= QDate(hoje.year(), 1, 1)) return r;
    const MesPago branco{n(" "), n(" "), n(" ")};
    int conta = 0;
    // Worked example: admitted in April, so m + 1 < 4 blanks January to March (m = 0, 1, 2) and
    // only paid months from April on are counted; December is handled after the loop and is never
    // blanked for its month, only when unpaid.
    for (int m = 0; m < 11; ++m) {
        if (m + 1 < admissao.month()) r.meses[m] = branco;
        else if (pago[m]) ++conta;
    }
    if (pago[11]) ++conta;
    else r.meses[11] = branco;
    // Unlike the first count, the zero case here also starts with a space.
    r.mensagem = n(" ") + QString::number(conta)
        + (conta == 1 ? n(" Pagamento neste ano.") : conta == 0 ? n(" Não houve pagamento neste ano.") : n(" Pagamentos neste ano."));
    return r;
}

// ---- Photo ----

bool numeroValido(const QString &numero)
{
    // Example of a match: "A1234-56789"; lower-case letters or a missing dash are refused.
    static const QRegularExpression re(QStringLiteral("^[AF][0-9]{4}-[0-9]{5}$"));
    return re.match(numero).hasMatch();
}

Foto achaFoto(const QString &pastaPrograma, const QString &numero)
{
    Foto f;
    // A number that would not make a plain file name finds no photo, and f keeps its defaults
    // (caminho "", tipo " ").
    if (!ui::nomeSimples(numero + QStringLiteral(".JPG"))) return f;
    const QString fotos = ui::achaSemCaixa(pastaPrograma, QStringLiteral("FOTOS"));
    struct Candidato { QString pasta; const char *ext; bool bmp; bool emFotos; };
    const Candidato candidatos[] = {
        {pastaPrograma, ".BMP", true, false},
        {pastaPrograma, ".JPG", false, false},
        {fotos, ".JPG", false, true},
        {fotos, ".BMP", true, true},
    };
    // The first candidate that names an existing regular file wins, so a picture in the program
    // folder hides one in FOTOS; a missing FOTOS folder leaves its two candidates empty and
    // skipped.
    for (const auto &c : candidatos) {
        if (c.pasta.isEmpty()) continue;
        const QString caminho = ui::achaSemCaixa(c.pasta, numero + n(c.ext));
        if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) continue;
        f.caminho = caminho;
        f.tipo = c.bmp ? QStringLiteral("BMP") : QStringLiteral("JPG");
        // The name reported keeps ".bmp" lower-case and ".JPG" upper-case, whatever case the file
        // found has.
        f.arquivo = numero + (c.bmp ? QStringLiteral(".bmp") : QStringLiteral(".JPG"));
        f.naPastaFotos = c.emFotos;
        return f;
    }
    return f;
}

QString guardaFoto(const QString &pastaPrograma, const QString &numero, const QString &origem)
{
    if (!numeroValido(numero)) return n("Matrícula inválida.");
    // The format is taken from the chosen file's name, upper-cased, and that format is also the
    // one the picture is written in.
    const QString ext = QFileInfo(origem).suffix().toUpper();
    if (ext != QStringLiteral("JPG") && ext != QStringLiteral("BMP")) return n("Escolha um arquivo .jpg ou .bmp.");

    // The picture is looked at and read before anything is copied: a file that is no picture, one
    // cut short, or one the decoder cannot hold would be stored as the person's photo and show blank
    // or grey, and the photo they had would be gone.
    const QString nomeOrigem = QDir::toNativeSeparators(origem);
    const ui::ArquivoDeImagem arquivo(origem);
    // What goes in is written anew from the picture's pixels, upright and at most ui::ladoMaximo a
    // side, whatever else the file carried. It is decoded first: the last look at a large PNG goes on
    // beside the decoding, and the state is final once it is done.
    const QByteArray foto = arquivo.comoGuardada(ext == QStringLiteral("JPG") ? "JPG" : "BMP");
    switch (arquivo.estado()) {
    case ui::ArquivoDeImagem::Legivel: break;
    case ui::ArquivoDeImagem::NaoEArquivo:
        return QFileInfo::exists(origem) ? ui::mensagemNaoEArquivoComum(origem)
                                         : n("O arquivo %1 não é uma imagem que se possa ler.").arg(nomeOrigem);
    case ui::ArquivoDeImagem::GrandeDemais:
        return n("A imagem %1 é grande demais para ser lida. Escolha uma imagem menor.").arg(nomeOrigem);
    case ui::ArquivoDeImagem::Incompleto:
        return n("A imagem %1 está incompleta: o arquivo acaba antes do fim da figura (uma cópia interrompida?). "
                 "Copie a imagem de novo e escolha a cópia inteira. A foto não foi trocada.")
            .arg(nomeOrigem);
    case ui::ArquivoDeImagem::Ilegivel: return n("O arquivo %1 não é uma imagem que se possa ler.").arg(nomeOrigem);
    }
    // A readable picture can still produce no bytes to store, and that is refused the same way as
    // an unreadable file.
    if (foto.isEmpty()) return n("O arquivo %1 não é uma imagem que se possa ler.").arg(nomeOrigem);

    ui::criaPastaPrivada(QDir(pastaPrograma).filePath(QStringLiteral("FOTOS")));
    // After the folder is made, an existing FOTOS in another letter case is preferred; only when
    // none is found is the plain path used.
    QString fotos = ui::achaSemCaixa(pastaPrograma, QStringLiteral("FOTOS"));
    if (fotos.isEmpty()) fotos = QDir(pastaPrograma).filePath(QStringLiteral("FOTOS"));
    const QString destino = ui::caminhoDentro(fotos, numero + u'.' + ext);
    // An empty result from caminhoDentro means the name would not stay inside FOTOS, and nothing
    // is written.
    if (destino.isEmpty()) return n("Matrícula inválida.");
    // Written beside and renamed over the old photo only when complete.
    const QString temporario = destino + QStringLiteral(".tmp");
    // A leftover temporary from an earlier attempt is removed first, so the private create below
    // starts from no file.
    QFile::remove(temporario);
    // A step that fails says why in the system's words (a full disk, a disk error), and leaves nothing.
    const auto naoCopiada = [&](int erro) {
        QFile::remove(temporario);
        return n("Não foi possível copiar a foto: %1.").arg(ui::motivoDoSistema(erro));
    };
    // Readable by its owner alone from its first byte, as the rest of FOTOS.
    const int fd = ui::criaArquivoPrivado(temporario);
    if (fd < 0) return naoCopiada(ui::erroDaChamada());
    int erro = ui::escreveTudo(fd, foto);
    // A close interrupted by a signal is not counted as a failure; a write error already seen is
    // kept over a close error.
    if (::close(fd) != 0 && !erro && errno != EINTR) erro = ui::erroDaChamada();
    if (erro) return naoCopiada(erro);
    // The new photo takes its place in one step (over an old one of the same name) before any other
    // goes: a rename that fails leaves the person the photo they had.
    if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0)
        return naoCopiada(ui::erroDaChamada());
    // The person's other photos would hide or outlive the new one: in FOTOS, and in the program
    // folder, which the photo lookup tries first. A person has one photo, and it is now this one.
    for (const QString &pasta : {fotos, pastaPrograma})
        for (const QString &outro : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System))
            for (const char *e : {".JPG", ".BMP"})
                if (outro.compare(numero + n(e), Qt::CaseInsensitive) == 0 && QDir(pasta).filePath(outro) != destino)
                    QFile::remove(QDir(pasta).filePath(outro));
    return {};
}

void removeFoto(const QString &pastaPrograma, const QString &numero, const QString &tipo)
{
    if (!numeroValido(numero)) return;
    const QString fotos = ui::achaSemCaixa(pastaPrograma, QStringLiteral("FOTOS"));
    if (fotos.isEmpty()) return;
    // tipo is trimmed since Foto.tipo is " " when no photo was found; the lookup stays inside
    // FOTOS, so a photo in the program folder is left.
    const QString arquivo = ui::achaSemCaixa(fotos, numero + u'.' + tipo.trimmed());
    if (!arquivo.isEmpty()) QFile::remove(arquivo);
}

// ---- Lists ----

QStringList estados()
{
    return {n(" "), n("RJ"), n("SP"), n("MG"), n("AL"), n("AM"), n("AP"), n("AC"), n("BA"), n("CE"),
            n("DF"), n("GO"), n("ES"), n("MA"), n("MS"), n("MT"), n("PA"), n("PB"), n("PE"), n("PI"),
            n("PR"), n("RN"), n("RS"), n("RO"), n("RR"), n("SE"), n("SC"), n("TO")};
}

QStringList sexos() { return {n(" "), n("M"), n("F")}; }

QStringList cidades()
{
    // The three cities after " " come before the alphabetical rest.
    QStringList l{n(" "), n("Rio de Janeiro"), n("Niterói"), n("São Gonçalo")};
    l << n("Angra dos Reis") << n("Aperibé") << n("Araruama") << n("Areal") << n("Armação dos Búzios")
      << n("Arraial do Cabo") << n("Barra do Piraí") << n("Barra Mansa") << n("Belford Roxo") << n("Bom Jardim")
      << n("Bom Jesus do Itabapoana") << n("Cabo Frio") << n("Cachoeiras de Macacu") << n("Cambuci")
      << n("Campos dos Goytacazes") << n("Cantagalo") << n("Cardoso Moreira") << n("Carmo")
      << n("Casimiro de Abreu") << n("Conceição de Macabu") << n("Cordeiro") << n("Duas Barras")
      << n("Duque de Caxias") << n("Engenheiro Paulo de Frontin") << n("Guapimirim") << n("Itaboraí")
      << n("Itaguaí") << n("Italva") << n("Itaocara") << n("Itaperuna") << n("Itatiaia") << n("Japeri")
      << n("Laje do Muriaé") << n("Macaé") << n("Magé") << n("Mangaratiba") << n("Maricá") << n("Mendes")
      << n("Miguel Pereira") << n("Miracema") << n("Natividade") << n("Nilópolis") << n("Nova Friburgo")
      << n("Nova Iguaçu") << n("Paracambi") << n("Paraíba do Sul") << n("Paraty") << n("Paty do Alferes")
      << n("Petrópolis") << n("Piraí") << n("Porciúncula") << n("Quatis") << n("Queimados") << n("Quissamã")
      << n("Resende") << n("Rio Bonito") << n("Rio Claro") << n("Rio das Flores") << n("Rio das Ostras")
      << n("Santa Maria Madalena") << n("Santo Antônio de Pádua") << n("São Fidélis")
      << n("São Francisco de Itabapoana") << n("São João da Barra") << n("São João de Meriti")
      << n("São José do Vale do Rio Preto") << n("São Pedro da Aldeia") << n("São Sebastião do Alto")
      << n("Sapucaia") << n("Saquarema") << n("Seropédica") << n("Silva Jardim") << n("Sumidouro")
      << n("Teresópolis") << n("Trajano de Moraes") << n("Três Rios") << n("Valença") << n("Varre-Sai")
      << n("Vassouras") << n("Volta Redonda");
    return l;
}

QStringList escolaridades() { return {n(" "), n("FUNDAMENTAL"), n("MÉDIO"), n("SUPERIOR")}; }

QStringList tiposSangue()
{
    // The blood types are stored as these exact padded texts, so their spacing must stay as
    // written.
    return {n(" "), n(" A   + "), n(" A   - "), n(" B   + "), n(" B   - "), n(" AB  + "), n(" AB  - "),
            n(" O   + "), n(" O   - "), n("Não Informado")};
}

QStringList horarios()
{
    return {QString(), n("MANHÃ"), n("MANHÃ - TARDE"), n("MANHÃ - TARDE - NOITE"), n("TARDE "), n("TARDE - NOITE"), n("NOITE")};
}

// The " " entry is the value validaCadastro sets when it clears a payer kind.
QStringList tiposResponsavel() { return {n("Pai"), n("Mãe"), n("Aluno"), n("Outro"), n(" ")}; }

// ---- Browsing ----

bool vizinhoPorNome(dao::Recordset &rs, const QString &nome, const QString &matricula, bool proximo)
{
    rs.setIndex(QStringLiteral("indnome"));
    // Seeks the shown name in the name index, landing on the first row with that name.
    rs.seek(QStringLiteral("="), nome);
    if (rs.noMatch()) return false;
    auto move = [&] {
        if (proximo) {
            rs.moveNext();
            if (rs.eof()) rs.moveFirst();
        } else {
            rs.movePrevious();
            if (rs.bof()) rs.moveLast();
        }
    };
    move();
    // When names repeat, the first step can land on the shown person; one more step skips it.
    // Example: two rows named "ANA" with the second shown, so the seek lands on the first, the
    // next step lands on the shown one, and the second step reaches the row after it. With a
    // single row both steps wrap back to it and true is still returned.
    if (rs[QStringLiteral("matrícula")].toString().trimmed() == matricula) move();
    return true;
}

} // namespace cadastro
