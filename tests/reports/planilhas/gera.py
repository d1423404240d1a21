#!/usr/bin/python3
# Writes the class-list workbooks the import tests read (python3-xlwt). Run it here and commit
# the .xls files with it.
import datetime
import xlwt

DATA = xlwt.easyxf(num_format_str='DD/MM/YYYY')


def pasta(nome, linhas, folha='Plan1'):
    wb = xlwt.Workbook(encoding='utf-8')
    ws = wb.add_sheet(folha)
    for i, linha in enumerate([('NOME', 'NASCIMENTO', 'OBS')] + linhas):
        for j, v in enumerate(linha):
            if v is None:
                continue
            if isinstance(v, datetime.date):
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
with open('varias.xls', 'rb') as f:
    dados = f.read()
with open('corrompida.xls', 'wb') as f:
    f.write(dados[:700])
