#!/usr/bin/python3
# Writes the class-list workbooks the import tests read (python3-xlwt). Run it here and commit
# the .xls files with it.
import datetime
import xlwt

DATA = xlwt.easyxf(num_format_str='DD/MM/YYYY')


def pasta(nome, linhas, folha='Plan1', datas1904=False):
    wb = xlwt.Workbook(encoding='utf-8')
    wb.dates_1904 = datas1904
    ws = wb.add_sheet(folha)
    for i, linha in enumerate([('NOME', 'NASCIMENTO', 'OBS')] + linhas):
        for j, v in enumerate(linha or ()):
            if v is None:
                continue
            if isinstance(v, (datetime.date, float)):
                ws.write(i, j, v, DATA)
            else:
                ws.write(i, j, v)
    wb.save(nome)


d = datetime.date
pasta('titulo.xls', [])
pasta('uma.xls', [('Ana Souza', d(2010, 3, 15))])
pasta('varias.xls', [
    ('Ana Souza', d(2010, 3, 15)),
    ('', d(2011, 1, 2)),                      # no name: nobody
    ('Bruno Lima', None),                     # no birth date
    ('Carla Dias', 'ontem'),                  # not a date
    ('D' * 51, d(2009, 5, 5)),                # longer than a name can be
    ('Érica Müller', '02/04/2012'),           # a date typed as text
])
pasta('semplan1.xls', [('Ana Souza', d(2010, 3, 15))], folha='Alunos')
pasta('trezentas.xls', [('ALUNO %03d' % k, d(2010, 1 + k % 12, 1 + k % 28)) for k in range(1, 301)])
# Names with control characters: each becomes a blank. Invisible format characters (direction
# overrides and marks, zero-width characters) leave; a name without a letter or a digit (emoji,
# signs, an emoji sequence joined by a zero-width joiner) is no name.
pasta('controles.xls', [
    ('JOAO\r\nSILVA', d(2010, 1, 1)),
    ('ANA\tLIMA', None),
    ('BIA\x00COSTA', None),
    ('CAIO\u0085REIS', None),
    ('DORA\u2028MELO', None),
    ('\u202eEVA SILVA\u202c \u200fJOSE\u200b', None),
    ('\U0001F600\U0001F600', d(2010, 1, 1)),
    (' - . ', None),
    ('\U0001F468\u200d\U0001F469', None),
])
# One name, and one cell at the last row and column a sheet can have: the declared size is
# 65,536 rows by 256 columns, the content two cells.
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Plan1')
ws.write(0, 0, 'NOME')
ws.write(1, 0, 'Ana Souza')
ws.write(65535, 255, 'x')
wb.save('canto.xls')
# Past the name column's reach: a 32,767-character cell (the most a cell holds), 26 letters with
# combining accents (52 code units, 26 characters), a date cell of -5 (no day), wholly empty rows
# between them, and 25 rows without a name for the refusal list.
pasta('limites.xls', [
    ('A' * 32767, None),
    ('Bruno Lima', None),
    ('E\u0301' * 26, None),
    None,
    ('Carla Dias', -5.0),
] + [None] * 10 + [('', d(2011, 1, 2))] * 25)
# The 1904 date system of older Mac workbooks: a date, the last day a date can be (31/12/9999 is
# 2,957,003 there) and a serial past it (2,958,000 would be 23/09/10002).
pasta('data1904.xls', [
    ('Ana Souza', d(2010, 3, 15)),
    ('Bruno Lima', 2958000.0),
    ('Carla Dias', 2957003.0),
], datas1904=True)
with open('varias.xls', 'rb') as f:
    dados = f.read()
with open('corrompida.xls', 'wb') as f:
    f.write(dados[:700])
