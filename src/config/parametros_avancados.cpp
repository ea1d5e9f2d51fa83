/*
 * Holds the meaning of each of the 135 numbered settings, in a table indexed by number minus one.
 * Each entry carries the description the operator reads, the value proposed when the settings
 * table has no record, and a class from 1 to 5. `valorNaFalta` supplies a replacement text for
 * three of those numbers, and `classe` maps a class number to its legend text and colours. Every
 * lookup takes a 1-based number and subtracts one, so callers must pass 1..Quantidade for
 * parameters and 1..Classes for classes. The `QStringView` fields point at `u""` literals, which
 * have static storage, so the views stay valid for the whole run.
 */
#include "config/parametros_avancados.h"

namespace painel::parametros {

// Typed as the form has always shown them, double and final blanks included: operators and
// support know the parameters by these texts.
const std::array<Parametro, Quantidade> Tabela{{
    {u"Nome do micro que acionará o Backup ex: SERVIDOR", u"SERVIDOR", 1},  // 1
    {u"No Backup usar (0)-dia da semana (1)-DDMMAA", u"0", 1},  // 2
    {u"Para BACKUP HD:\\DIRETÓRIO\\  ou \\\\comp\\letra\\pasta\\   se puser uma vírgula pode colocar outro caminho para outra copia", u"D:\\BACKUP\\", 1},  // 3
    {u"No BACKUP, copiar as fotos dos alunos junto? (S/N", u"N", 1},  // 4
    {u"DATA do dia obrigatória no recebimento? (S/N)", u"N", 2},  // 5
    {u"CONTA CORRENTE DA ESCOLA (IGUAL A DO FLUXO)", u"NOME DA ESCOLA", 2},  // 6
    {u"Ticket de recebimento: NOME DA ESCOLA", u"NOME DA ESCOLA", 2},  // 7
    {u"Ticket de recebimento: MENSAGEM DO RODAPÉ(40&40)", u"MENSAGEM DO RODAPE", 2},  // 8
    {u"Quantas linhas devo pular no fim do ticket?", u"5", 2},  // 9
    {u"Tipo de arquivo das fotos dos alunos em (BMP ou JPG)", u"JPG", 4},  // 10
    {u"Mostrar fotos no fundo das telas principais (S/N)", u"S", 4},  // 11
    {u"Boletim 3>Matr.Simples 2>Matr.Espec.1>Normal 0>Todos", u"0", 3},  // 12
    {u"Coloca a despesa no fluxo dentro da descrição? (S/N)", u"N", 2},  // 13
    {u"Margem esquerda do boletim", u"3", 3},  // 14
    {u"Conecta os alunos, financeiro e fluxo ao estoque? (S/N)", u"S", 2},  // 15
    {u"Nome da conta do estoque para o fluxo de caixa", u"VENDAS", 2},  // 16
    {u"Mostrar FOTOS diferentes em cada módulo? (S/N)", u"S", 3},  // 17
    {u"Utilizar dígito verificador nas matrículas dos alunos? (S/N)", u"N", 4},  // 18
    {u"Centraliza mensagem rodapé do Ticket recebimento? (S/N)", u"S", 2},  // 19
    {u"Usa diário de classe PERSONALIZADO? (S/N)", u"N", 3},  // 20
    {u"A Escola possui SUPLETIVO ou 2 SEMESTRES? (S/N)", u"N", 4},  // 21
    {u"Número da conta corrente do banco", u"", 2},  // 22
    {u"Dígito da conta corrente", u"", 2},  // 23
    {u"Número da agência bancária", u"", 2},  // 24
    {u"Dígito da agência bancária", u"", 2},  // 25
    {u"Número/Nome do banco que está usando no momento.", u"", 2},  // 26
    {u"CONTA CORRENTE PAGAMENTOS (IGUAL NO FLUXO)", u"", 2},  // 27
    {u"Remessa para: 0-Banco ou 1-Programa do banco", u"0", 2},  // 28
    {u"Diretório do arquivo do banco Ex: C:\\BANCO\\REMESSA", u"", 1},  // 29
    {u"Ao virar o ano, usar qualquer data no recebimento? (S/N)", u"N", 2},  // 30
    {u"Abreviatura quando receber pagam. na escola ex: (RE)", u"(RE)", 2},  // 31
    {u"Nome da conta corrente do fluxo do recebimento no banco", u"", 2},  // 32
    {u"Nome abreviado da Escola para o Histórico e renovações", u"", 3},  // 33
    {u"Bairro abreviado da Escola para o Histórico.", u"", 3},  // 34
    {u"Exporta notas para Internet (S/N)", u"N", 4},  // 35
    {u"DIRETORIO para as notas da Internet com máx. 8 digitos", u"NOTALUNO", 1},  // 36
    {u"Deseja imprimir o recibo de documentos/mat.escolar (S/N)", u"S", 3},  // 37
    {u"Mostra a ficha novamente após recebimento (S/N)", u"N", 2},  // 38
    {u"Desconto mensalidade (0) Percentual (1) Nominal", u"0", 2},  // 39
    {u"(FIN) A linha do mes da grade é <> do vencimento (S/N)", u"N", 2},  // 40
    {u"Pedir senha para recebimento na ficha dos alunos? (S/N)", u"N", 2},  // 41
    {u"Abreviatura quando NÃO IMPRIMIR recibo ex: (RB) ", u"(RB)", 3},  // 42
    {u"Inad. usar cobrança a maior para cada turma?  (S/N)", u"N", 2},  // 43
    {u"Inad. c/cálculo de juros em cada cobrança?  (S/N)", u"N", 2},  // 44
    {u"Inad. etiq.endereços, usar matricula em vez do nome? (S/N)", u"N", 2},  // 45
    {u"Ticket de recebimento duplicado? (S/N)", u"N", 2},  // 46
    {u"Formatar campo de matricula com quantos digitos? ", u"6", 4},  // 47
    {u"Dia do vencimento base de toda a escola ex: 05,10,15", u"10", 2},  // 48
    {u"Usa somente um tipo de boletim para os 4 bimestres? (S/N)", u"N", 4},  // 49
    {u"No financeiro, parar listagem grade direita no inicio? (S/N)", u"S", 2},  // 50
    {u"Ignorar turma na hora da matrícula de um aluno (S/N)", u"N", 4},  // 51
    {u"No carnê, MENS.CONTR., usar o valor NORMAL?  (S/N)", u"N", 2},  // 52
    {u"Imprimir Requer.Matrícula c/Contr.Matric.Semestral  (S/N)", u"N", 3},  // 53
    {u"Imprimir Requer.Matrícula c/Contr.Matric.Anual        (S/N)", u"N", 3},  // 54
    {u"Deseja análise automática ao lançar notas na lapela (S/N)", u"S", 4},  // 55
    {u"Deseja ver antes de imprimir cada ficha de notas? (S/N)", u"S", 4},  // 56
    {u"Recalcular, no administrativo, os valores? (S/N)", u"S", 2},  // 57
    {u"Diretório do arquivo do banco Ex: C:\\BANCO\\RETORNO", u"", 1},  // 58
    {u"A Escola recebe após prestar o servico? (S/N) ", u"N", 2},  // 59
    {u"Exibe o percentual de faltas na ata de notas? (S/N)", u"N", 4},  // 60
    {u"Quantas casas decimais para as notas (0, 1, 2)", u"1", 4},  // 61
    {u"Tranc./Aband. (S)im, cobrar ou (N)ão cobrar/inadimplente? ", u"N", 2},  // 62
    {u"No contrato, usar o valor CHEIO  (S/N)", u"N", 2},  // 63
    {u"P/banco usar 0-V.p/boletas 1-V.normal 2-V.final", u"0", 2},  // 64
    {u"Desligar previsão de alunos nas turmas na matrícula?(S/N)", u"N", 4},  // 65
    {u"O layout do arquivo de retorno é: ", u"", 2},  // 66
    {u"O máximo de linhas do diário especial é", u"40", 3},  // 67
    {u"Identificar o aluno na boleta cobrança BB (S/N)", u"N", 2},  // 68
    {u"Gravar no Fluxo SOMENTE na conta da linha 6 (S/N)", u"N", 2},  // 69
    {u"Impedir alterações na grade do fluxo de caixa (S/N)", u"N", 2},  // 70
    {u"Deseja VER ANTES de imprimir cada boletim (S/N)", u"N", 3},  // 71
    {u"Quantas vias do contrato de serviço? ", u"1", 3},  // 72
    {u"Símbolo para o SEMPRE PRESENTE:", u"SP", 4},  // 73
    {u"Imprime relatório remessa p/banco automaticamente (S/N)", u"S", 3},  // 74
    {u"Pedir senha para venda de produtos? (S/N)", u"S", 2},  // 75
    {u"Nos pagamentos, usar impressora? (S/N)", u"S", 2},  // 76
    {u"Nas vendas, usar impressora? (S/N)", u"S", 2},  // 77
    {u"Imprimir boletins dos alunos trancados (S/N)", u"N", 3},  // 78
    {u"Imprimir recibo de pagamento de protocolo? (S/N)", u"N", 2},  // 79
    {u"Imprimir lembrete do registro de protocolo? (S/N)", u"N", 3},  // 80
    {u"Permitir o estorno no recebimento dos alunos (S/N", u"S", 2},  // 81
    {u"Quantos dias para trás, permitir ESTORNO (0)-Só hoje", u"0", 2},  // 82
    {u"Usar Progressão no Boletim e na Ficha de notas? (S/N)", u"S", 4},  // 83
    {u"Fazer Backup Automaticamente todos os dias (S/N)", u"N", 1},  // 84
    {u"Digite a hora que deseja fazer o Backup ex: hh:mm", u"", 1},  // 85
    {u"No CAIXA, Dclique, repetir (0)Coluna anterior (1)Linha ant", u"0", 2},  // 86
    {u"(0) imprimir recibo em  impressora de 40 colunas, (1) não", u"0", 3},  // 87
    {u"Calcular o díg.verif.para exibir fotos dos alunos (S/N)", u"N", 4},  // 88
    {u"Ao fazer o backup, devo reparar e compactar BD (S/N)", u"N", 1},  // 89
    {u"Caminho para copia de emergência C:\\EMERGENCIA\\", u"C:\\EMERGENCIA\\", 1},  // 90
    {u"Quantos dias armazenar copias de emergência? ", u"30", 1},  // 91
    {u"Somar DEPENDÊNCIAS ao total no administrativo (S/N)", u"S", 2},  // 92
    {u"Subtrair RESERV. MATRÍC. ao total no administrativo (S/N)", u"S", 2},  // 93
    {u"Fazer teste de cobrança com boletos (S/N)", u"N", 2},  // 94
    {u"Estornar arquivos de retorno do banco (S/N)", u"N", 2},  // 95
    {u"Usa banco para cobrança e retorno de dados (S/N)", u"S", 2},  // 96
    {u"Na lapela, ao mudar de disciplina, analisar nota (S/N)", u"N", 4},  // 97
    {u"Mostrar progressão SOMENTE do ano que cursou? (S/N)", u"S", 4},  // 98
    {u"Considerar Descontos Fixos como Filantropia (S/N)", u"N", 2},  // 99
    {u"Colocar ano no nosso numero com a matricula (S/N)", u"N", 2},  // 100
    {u"A escola usa TRIMESTRES (S/N)", u"N", 4},  // 101
    {u"Calcular descontos fixos usando a linha nº (1/2/3/4/5/6)", u"1", 2},  // 102
    {u"Deseja enviar os boletins por eMAIL (S/N)", u"N", 3},  // 103
    {u"Taxa de permanência p/dia de atraso ex: 0.14  centavos", u"0.14", 5},  // 104
    {u"Orig.Cálc.Inad. 0-F.fin.1-V.Final 2-V.Turma 3-V.Turma Mensal", u"0", 5},  // 105
    {u"Na renovação, usar: (0)-data da ficha adm ou (1)-HOJE", u"0", 4},  // 106
    {u"Usar modêlo de carnê 0 / 1", u"0", 2},  // 107
    {u"Imprimir despesas extras na ficha de pagamentos (S/N)", u"S", 2},  // 108
    {u"Exigir ESTA ESCOLA nas renovações na listagem adm. (S/N)", u"N", 4},  // 109
    {u"Usa nomes das turmas e disciplinas muito grandes (S/N)", u"N", 4},  // 110
    {u"Permitir cobrar acima de 12 meses (S/N)", u"N", 2},  // 111
    {u"Bloqueia boletim faltando nota de professor (S/N)", u"N", 4},  // 112
    {u"Quantas cópias para o BOLETIM (0...)", u"0", 3},  // 113
    {u"Percentual de desconto do primeiro vencimento ex: 5.17", u"", 2},  // 114
    {u"Dias para dar o desconto acima ex: 5", u"", 2},  // 115
    {u"Checar Documentos/Mat.Escolar na Ficha Financeira (S/N)", u"N", 2},  // 116
    {u"Quant. máxima de alunos na Ata de Resultados Finais ex: 34", u"34", 3},  // 117
    {u"Usa gaveta automática para guardar dinheiro (S/N)", u"N", 2},  // 118
    {u"Pesquisar boletas no ano anterior também (S/N)", u"S", 2},  // 119
    {u"Impr.TODAS as mensag.de TODOS os bim. nos boletins (S/N)", u"N", 3},  // 120
    {u"Dar desconto nominal na ficha administrativa (0)-SIM (1)-NÃO", u"0", 2},  // 121
    {u"Percentual de presensa padrão. Ex 75", u"75", 3},  // 122
    {u"Exibir a coluna de REGISTRADO na ficha financeira (S/N)", u"S", 2},  // 123
    {u"Usa rotina MULTICONTAS para cobrança bancária (S/N)", u"N", 2},  // 124
    {u"VAGO", u"", 3},  // 125
    {u"Caminho do ACBrMonitor: ex.  C:\\ACBrMonitorPLUS", u"C:\\ACBrMonitorPLUS", 3},  // 126
    {u"Nome do arquivo de entrada do Acbr: ENTNFE.TXT ", u"ENTNFE.TXT", 3},  // 127
    {u"Deseja VER antes de imprimir os boletos do banco (S/n)", u"N", 3},  // 128
    {u"Trabalhar com cheques na ficha financeira (N/s)", u"N", 2},  // 129
    {u"Deseja enviar Boletas bancárias por eMAIL (S/n)", u"S", 2},  // 130
    {u"Pasta do conversor rpt->pdf   Ex: C:\\OUTPUT", u"C:\\OUTPUT", 3},  // 131
    {u"Pôr na  mesma OBS. pagam.extras c/boletas diferentes? (s/N)", u"N", 2},  // 132
    {u"Na renovação, pode alterar a grade nos pagamentos? (0-Sim/1-não)", u"0", 4},  // 133
    {u"Usa FTP (s/N)", u"N", 2},  // 134
    {u"Serial (N/s)", u"N", 1},  // 135
}};

// Returns the fixed text stored when an operator leaves one of these parameters blank. Only the
// three cases below produce a text. Every other number falls to `default` and yields an empty
// `QString`. That includes `PastaBackup` (3), even though it is named in the header, and it
// includes numbers outside 1..Quantidade. No bounds check is needed, because nothing is indexed
// here.
QString valorNaFalta(int numero) {
    // The cases use the named constants rather than literal numbers, so renumbering a constant in
    // the header moves its case along with it.
    switch (numero) {
    // Parameter 126: the monitor's folder. The returned text equals this parameter's proposed
    // value in `Tabela`.
    case PastaMonitor:
        return QStringLiteral("C:\\ACBrMonitorPLUS");
    // Parameter 127: the monitor's input file name.
    case ArquivoMonitor:
        // This returns the bare name without an extension. Callers comparing it with the table's
        // proposed text should use this function's value as it stands.
        return QStringLiteral("ENTNFE");
    // Parameter 131: the folder of the PDF converter. The returned text matches the table's
    // proposed value for 131.
    case PastaConversorPdf:
        return QStringLiteral("C:\\OUTPUT");
    // For example, `valorNaFalta(22)` (the account number, proposed empty) returns an empty text,
    // so a blank stays blank.
    default:
        return {};
    }
}

// Maps a class number from `Parametro::classe` to its legend text, the colour painted on that
// class's rows, and the colour of its legend entry. Class n is at index n - 1. The legend shows
// the classes in `OrdemLegenda` order (1, 2, 5, 3, 4), so "Calc." appears third even though it is
// class 5.
const Classe& classe(int numero) {
    // This is a function-local static, built on the first call; C++ guarantees that initialization
    // runs once even with concurrent first calls. The returned references therefore stay valid for
    // the rest of the program. Only class 3 ("Impressos") has a legend colour (0, 255, 128) that
    // differs from its row colour (128, 255, 128); the other four use the same colour for both.
    static const std::array<Classe, Classes> classes{{
        {u"Caminhos/Backup", QColor(255, 255, 128), QColor(255, 255, 128)},
        {u"Finanças/Bancos", QColor(128, 255, 255), QColor(128, 255, 255)},
        {u"Impressos", QColor(128, 255, 128), QColor(0, 255, 128)},
        {u"Administrativo/Acadêmico", QColor(255, 128, 128), QColor(255, 128, 128)},
        {u"Calc.", QColor(128, 128, 255), QColor(128, 128, 255)},
    }};
    // Precondition: `numero` must be in 1..Classes. For example, `classe(5)` reads index 4,
    // "Calc.". A `numero` of 0 would become `size_t(-1)`, which is far outside the array, and
    // `std::array::operator[]` does not check.
    return classes[size_t(numero - 1)];
}

}  // namespace painel::parametros
