/*
 * Builds the DaoError values the data layer raises. make() turns an error number into its
 * Portuguese message template and fills in `arg1` and `arg2`. openingRefused() and readFailure()
 * add the system's own reason to the message, and they also attach the system error number and the
 * file's path to the error. All three only construct and return the error; the caller does the
 * throwing.
 */
#include "DaoError.h"

#include "platform/ui/Arquivos.h"

#include <QDir>

namespace dao {

DaoError DaoError::make(int number, const QString &arg1, const QString &arg2)
{
    QString text;
    switch (number) {
    case errObjectNotSet: text = QStringLiteral("Variável de objeto ou variável do bloco With não definida."); break;
    case errTableExists: text = QStringLiteral("A tabela '%1' já existe."); break;
    case errNoCurrentIndex: text = QStringLiteral("Operação inválida sem um índice atual."); break;
    case errUpdateWithoutEdit: text = QStringLiteral("Atualizar ou CancelarAtualização sem AdicionarNovo ou Editar."); break;
    case errNoCurrentRecord: text = QStringLiteral("Nenhum registro atual."); break;
    case errDuplicate:
        text = QStringLiteral("As alterações solicitadas na tabela não foram bem-sucedidas porque criariam valores "
                              "duplicados no índice, chave primária ou relacionamento."); break;
    case errDiskFull: text = QStringLiteral("Não há espaço suficiente no disco para gravar '%1'. O disco está cheio."); break;
    case errReadOnly:
        text = QStringLiteral("Não é possível atualizar. O banco de dados '%1' é somente leitura: o arquivo, a sua pasta ou o "
                              "disco está protegido contra gravação."); break;
    case errNotValidPassword: text = QStringLiteral("Senha inválida: o banco de dados '%1' não abre com a senha informada."); break;
    case errNoTransaction: text = QStringLiteral("Você tentou confirmar ou reverter uma transação sem antes ter iniciado uma transação."); break;
    case errDiskIo: text = QStringLiteral("Erro de disco ao ler ou gravar o arquivo '%1'."); break;
    case errFileInUse: text = QStringLiteral("Não foi possível usar '%1'; o arquivo já está em uso."); break;
    case errCannotOpenFile:
        text = QStringLiteral("O mecanismo de banco de dados não pôde abrir o arquivo '%1'. O arquivo não existe, "
                              "está aberto exclusivamente por outro usuário ou você precisa de permissão para "
                              "gravar nele."); break;
    case errTableNotFound: text = QStringLiteral("O mecanismo de banco de dados não encontrou a tabela ou consulta '%1'."); break;
    case errGeneric: text = QStringLiteral("Erro no banco de dados: %1"); break;
    case errFieldTooSmall:
        text = QStringLiteral("O campo '%1' é pequeno demais para aceitar a quantidade de dados que você tentou adicionar."); break;
    case errRecordDeleted: text = QStringLiteral("O registro foi excluído."); break;
    case errNotSupported: text = QStringLiteral("Operação não suportada para este tipo de objeto."); break;
    case errItemNotFound: text = QStringLiteral("Item não encontrado nesta coleção: '%1'."); break;
    case errIndexExists: text = QStringLiteral("O índice '%1' já existe."); break;
    case errNotADatabase: text = QStringLiteral("Formato de banco de dados não reconhecido: '%1'."); break;
    case errNumericOverflow: text = QStringLiteral("Estouro de campo numérico: '%1'."); break;
    case errFieldExists: text = QStringLiteral("O campo '%1' já existe na tabela '%2'."); break;
    case errTooFewParameters: text = QStringLiteral("Número de parâmetros incorreto. Eram esperados %1."); break;
    case errConversion: text = QStringLiteral("Erro de conversão de tipo de dados: '%1'."); break;
    case errDamagedDatabase:
        text = QStringLiteral("O banco de dados '%1' está danificado ou foi modificado fora do programa, e não pode "
                              "ser usado: %2.");
        break;
    case errIndexNotFound: text = QStringLiteral("'%1' não é um índice nesta tabela."); break;
    // A number not listed here gets the text "Erro" followed by the number, for example "Erro
    // 9999". It returns at once, so `arg1` and `arg2` are ignored.
    default: text = QStringLiteral("Erro %1").arg(number); return DaoError(number, text);
    }
    // A template with %2 is filled by both arguments in one arg() call. For example,
    // errFieldExists with "nome" and "pessoal" gives "O campo 'nome' já existe na tabela
    // 'pessoal'." A template with only %1 takes `arg1`, and a template with neither placeholder
    // ignores both arguments.
    if (text.contains(QLatin1String("%2")))
        text = text.arg(arg1, arg2);
    else if (text.contains(QLatin1String("%1")))
        text = text.arg(arg1);
    DaoError e(number, text);
    // For errDamagedDatabase, the damage text in `arg2` is also kept on its own in damage_, apart
    // from the composed message.
    if (number == errDamagedDatabase) e.damage_ = arg2;
    return e;
}

DaoError DaoError::openingRefused(const QString &path, int error)
{
    // The message uses errCannotOpenFile's number with the system's reason for `error` appended.
    // Here the path goes into the text as given, and the same path is attached with withFile().
    return DaoError(errCannotOpenFile, QStringLiteral("O mecanismo de banco de dados não pôde abrir o arquivo '%1': %2.")
                                           .arg(path, ui::motivoDoSistema(error)))
        .withSystemError(error)
        .withFile(path);
}

DaoError DaoError::readFailure(const QString &path, int error)
{
    // The error is numbered errDiskIo. The message shows the path with the platform's native
    // separators, while withFile() keeps the path exactly as it was passed in.
    return DaoError(errDiskIo, QStringLiteral("O arquivo '%1' não pôde ser lido: %2.")
                                   .arg(QDir::toNativeSeparators(path), ui::motivoDoSistema(error)))
        .withSystemError(error)
        .withFile(path);
}

} // namespace dao
