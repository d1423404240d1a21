/*
 * Builds the state list that the school-settings window offers on the first call, and returns that
 * same list to every caller after that.
 */
#include "startup/Empresa.h"


const QStringList &EstadosEmpresa()
{
    // Index 0 holds the blank and the 27 state codes follow at 1 to 27, with RJ, SP and MG ahead
    // of the rest.
    static const QStringList estados{
        QStringLiteral(" "), QStringLiteral("RJ"), QStringLiteral("SP"), QStringLiteral("MG"), QStringLiteral("AL"),
        QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("AC"), QStringLiteral("BA"), QStringLiteral("CE"),
        QStringLiteral("DF"), QStringLiteral("GO"), QStringLiteral("ES"), QStringLiteral("MA"), QStringLiteral("MS"),
        QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("PI"),
        QStringLiteral("PR"), QStringLiteral("RN"), QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"),
        QStringLiteral("SE"), QStringLiteral("SC"), QStringLiteral("TO")};
    return estados;
}
