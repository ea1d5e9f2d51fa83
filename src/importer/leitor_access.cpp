/*
 * Reads Access databases through libmdb but decodes the values itself, into canonical forms:
 * integers, doubles, or byte strings such as ISO dates, GUID text, exact decimals and UTF-8 text.
 * ArquivoAccess checks the header's format, builds a 256-entry byte-to-UTF-8 table for Jet 3 from
 * the chosen code page, reads the catalog, and keeps user table names, setting linked tables
 * aside. abrirTabela hands a table's MdbTableDef to a TabelaAccess, which reads its columns,
 * indices and hyperlink marks. proxima then fetches each row and cracks it again for its null
 * flags and raw bytes, and lerValor decodes each field from libmdb's current page buffer. Text
 * warnings gather per column, capped at AvisosPorCampo itemised lines, until tomarAvisosTexto
 * takes them.
 */
#include "importer/leitor_access.h"

#include "platform/erro.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iconv.h>

namespace painel::importacao {

namespace {

// Wide enough for the 16-byte mantissa of a Decimal value, read as four 32-bit groups.
__extension__ typedef unsigned __int128 Inteiro128;

// The first five undefined bytes or lone surrogates of a column are itemised; tomarAvisosTexto
// reports the rest as one count.
constexpr int AvisosPorCampo = 5;
// Only the low 13 bits of the start that mdb_find_row returns are passed to mdb_crack_row as the
// row's offset.
constexpr std::uint32_t MascaraDeslocamento = 0x1fff;

// Little-endian reads from unaligned bytes; the file's integers are stored that way.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Standard UTF-8 encoding. For example, U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
void acrescentarUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s.push_back(char(c));
    } else if (c < 0x800) {
        s.push_back(char(0xC0 | (c >> 6)));
        s.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(char(0xE0 | (c >> 12)));
        s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(char(0x80 | (c & 0x3F)));
    } else {
        s.push_back(char(0xF0 | (c >> 18)));
        s.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(char(0x80 | (c & 0x3F)));
    }
}

// A bare number becomes an iconv name: " 850 " is trimmed to "850" and gives "CP850". A name such
// as "ISO-8859-1" is passed as it is.
QString nomeIconv(const QString& pagina) {
    const QString p = pagina.trimmed();
    bool numero = false;
    p.toInt(&numero);
    return numero ? QStringLiteral("CP") + p : p;
}

// True for "yes" or "true" in any case, or for "1" or "-1". A property that is missing is false.
bool propriedadeVerdadeira(const MdbColumn* col, const char* nome) {
    const char* v = mdb_col_get_prop(col, nome);
    if (!v) return false;
    return g_ascii_strcasecmp(v, "yes") == 0 || g_ascii_strcasecmp(v, "true") == 0 || std::strcmp(v, "1") == 0 ||
           std::strcmp(v, "-1") == 0;
}

// Dates, GUIDs and Decimals are carried as text to keep them exact. Every type not listed, Yes/No
// and Currency included, is an integer.
Forma formaDoTipo(int tipo) {
    switch (tipo) {
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return Forma::Real;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_DATETIME:
    case MDB_REPID:
    case MDB_NUMERIC:
        return Forma::Texto;
    case MDB_OLE:
    case MDB_BINARY:
        return Forma::Bytes;
    default:
        return Forma::Inteiro;
    }
}

}  // namespace

// ---- canonical forms ----

bool dataIso(double dias, std::string& destino) {
    if (!std::isfinite(dias) || std::fabs(dias) > 2958466.0) return false;  // 9999-12-31 is day 2958465
    // The date comes from the integer part and the time of day from the absolute fraction. For
    // example, -1.25 gives day -1 and 0.25 × 86400 = 21600 s, so 1899-12-29 06:00:00.
    double inteiro = std::trunc(dias);
    const double fracao = std::fabs(dias - inteiro);  // exact: only the integer bits go
    long long segundos = std::llround(fracao * 86400.0);
    long long dia = (long long)inteiro;
    // For example, 0.9999999 rounds to 86400 s and becomes 1899-12-31 00:00:00, not an invalid
    // 24:00:00.
    if (segundos >= 86400) {  // rounded up to midnight: the next calendar day
        segundos -= 86400;
        ++dia;
    }
    const QDate data = QDate(1899, 12, 30).addDays(dia);
    // Day 0 is 1899-12-30. A day outside years 1 to 9999 makes the caller refuse the value as
    // damaged.
    if (!data.isValid() || data.year() < 1 || data.year() > 9999) return false;
    char texto[32];
    const int n = std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02lld:%02lld:%02lld", data.year(), data.month(),
                                data.day(), segundos / 3600, (segundos / 60) % 60, segundos % 60);
    destino.assign(texto, size_t(n));
    return true;
}

std::string decimalExato(const unsigned char* p, int escala) {
    Inteiro128 valor = 0;
    // The first 32-bit group read is the most significant. Byte 0 holds only the sign bit, tested
    // below.
    for (int grupo = 0; grupo < 4; ++grupo) valor = (valor << 32) | le32(p + 1 + 4 * grupo);
    std::string digitos;
    do {
        digitos.insert(digitos.begin(), char('0' + int(valor % 10)));
        valor /= 10;
    } while (valor != 0);
    if (escala > 0) {
        while (int(digitos.size()) <= escala) digitos.insert(digitos.begin(), '0');
        digitos.insert(digitos.end() - escala, '.');
    }
    const bool zero = digitos.find_first_not_of("0.") == std::string::npos;
    // A zero with its sign bit set is written without a minus sign, so both zeros compare equal as
    // text.
    if ((p[0] & 0x80) && !zero) digitos.insert(digitos.begin(), '-');
    return digitos;
}

std::string textoGuid(const unsigned char* p) {
    char t[40];
    // The first three groups are stored little-endian and so are printed byte-reversed; the last
    // eight bytes are printed as stored. The result is 38 characters: braces, 32 hex digits and 4
    // dashes.
    std::snprintf(t, sizeof t, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", p[3], p[2], p[1],
                  p[0], p[5], p[4], p[7], p[6], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    return std::string(t, 38);
}

// ---- the file ----

ArquivoAccess::ArquivoAccess(const QString& caminhoHost, const OpcoesImportacao& opcoes) : caminho_(caminhoHost) {
    // The header is checked before libmdb sees the file, so files that are not Access, and
    // versions this importer does not know, are refused with their own messages.
    formato_ = formatoDoArquivo(caminhoHost);
    if (formato_ == FormatoAccess::Nenhum)
        throw Erro(erros::FormatoNaoReconhecido,
                   QStringLiteral("O arquivo '%1' não é um banco do Access (Jet 3, Jet 4 ou ACE).").arg(caminhoHost));
    if (formato_ == FormatoAccess::Desconhecida)
        throw Erro(erros::FormatoNaoReconhecido,
                   QStringLiteral("O arquivo '%1' é de uma versão do Access que o importador não conhece.").arg(caminhoHost));

    // Jet 3 texts are decoded here from their bytes: one table of the code page, built once.
    if (formato_ == FormatoAccess::Jet3) {
        const QByteArray pagina = nomeIconv(opcoes.paginaCodigo).toLatin1();
        iconv_t cd = iconv_open("UTF-8", pagina.constData());
        if (cd == iconv_t(-1))
            throw Erro(erros::FormatoNaoReconhecido,
                       QStringLiteral("Página de código desconhecida: '%1'.").arg(opcoes.paginaCodigo));
        // Each byte is converted on its own, with the converter's state reset first, so that no
        // byte's result depends on the one before it.
        for (int b = 0; b < 256; ++b) {
            char entrada = char(b), saida[8];
            char* pe = &entrada;
            char* ps = saida;
            size_t ne = 1, ns = sizeof saida;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const size_t r = iconv(cd, &pe, &ne, &ps, &ns);
            // Defined only when the byte was consumed and at least one output byte came out.
            if (r != size_t(-1) && ne == 0 && ps > saida) {
                definido_[b] = true;
                utf8DoByte_[b].assign(saida, size_t(ps - saida));
            } else {
                // Kept as the character of the same number (as Windows does for cp1252's holes).
                definido_[b] = false;
                utf8DoByte_[b].clear();
                // For example, an undefined 0x81 becomes U+0081, encoded as C2 81, and
                // textoParaUtf8 warns about it.
                acrescentarUtf8(utf8DoByte_[b], char32_t(b));
            }
        }
        iconv_close(cd);
    }

    const QByteArray nativo = QFile::encodeName(caminhoHost);
    mdb_ = mdb_open(nativo.constData(), MDB_NOFLAGS);
    // falhar always throws, so the code below runs only with mdb_ open.
    if (!mdb_) falhar(QStringLiteral("a biblioteca mdbtools não consegue abri-lo"));
    // Replaces libmdb's own converters with converters for the chosen code page, so catalog and
    // field names decode the way the texts do.
    if (formato_ == FormatoAccess::Jet3) {
        // Table and field names of a Jet 3 file are in the same code page as its texts.
        mdb_iconv_close(mdb_);
        const QByteArray pagina = nomeIconv(opcoes.paginaCodigo).toLatin1();
        mdb_->iconv_in = iconv_open("UTF-8", pagina.constData());
        mdb_->iconv_out = iconv_open(pagina.constData(), "UTF-8");
    }
    if (!mdb_read_catalog(mdb_, MDB_ANY)) {
        mdb_close(mdb_);  // the destructor does not run for a constructor that throws
        mdb_ = nullptr;
        falhar(QStringLiteral("o catálogo de objetos não pode ser lido"));
    }
    // Linked tables are recorded in ignoradas_. Names beginning with MSys (any case) or ~ are
    // skipped, as is any other entry that is not a user table.
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
        auto* entrada = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
        const QString nome = QString::fromUtf8(entrada->object_name);
        if (entrada->object_type == MDB_LINKED_TABLE) {
            ignoradas_ << nome;
            continue;
        }
        if (entrada->object_type != MDB_TABLE || !mdb_is_user_table(entrada)) continue;
        if (nome.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) || nome.startsWith(QLatin1Char('~'))) continue;
        tabelas_ << nome;
    }
}

// mdb_ is null only when the constructor threw, and then this destructor never runs.
ArquivoAccess::~ArquivoAccess() {
    if (mdb_) mdb_close(mdb_);
}

// Always throws Erro; each caller relies on that and has no code path after the call.
void ArquivoAccess::falhar(const QString& detalhe) const {
    throw Erro(erros::FormatoNaoReconhecido,
               QStringLiteral("O banco do Access '%1' não pode ser lido: %2.").arg(caminho_, detalhe));
}

// The first MDB_TABLE entry whose UTF-8 name matches exactly; linked tables are never MDB_TABLE,
// so they cannot be opened here.
std::unique_ptr<TabelaAccess> ArquivoAccess::abrirTabela(const QString& nome) {
    const QByteArray utf8 = nome.toUtf8();
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
        auto* entrada = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
        if (entrada->object_type != MDB_TABLE || std::strcmp(entrada->object_name, utf8.constData()) != 0) continue;
        MdbTableDef* tabela = mdb_read_table(entrada);
        if (!tabela) falhar(QStringLiteral("a definição da tabela '%1' não pode ser lida").arg(nome));
        // TabelaAccess indexes both num_cols and the columns array up to num_cols, so they must
        // agree, and a table without fields is refused.
        if (!mdb_read_columns(tabela) || tabela->num_cols == 0 || !tabela->columns ||
            tabela->columns->len != tabela->num_cols) {
            mdb_free_tabledef(tabela);
            falhar(QStringLiteral("os campos da tabela '%1' não podem ser lidos").arg(nome));
        }
        try {
            // From here the TabelaAccess owns tabela, and its destructor frees it.
            return std::unique_ptr<TabelaAccess>(new TabelaAccess(*this, tabela, nome));
        } catch (...) {
            mdb_free_tabledef(tabela);  // a constructor that throws runs no destructor
            throw;
        }
    }
    // No return is needed: falhar throws.
    falhar(QStringLiteral("a tabela '%1' não está no catálogo").arg(nome));
}

// ---- one table ----

TabelaAccess::TabelaAccess(ArquivoAccess& arquivo, MdbTableDef* tabela, const QString& nome)
    : arquivo_(arquivo), tabela_(tabela), nome_(nome) {
    const bool jet3 = arquivo.formato() == FormatoAccess::Jet3;
    for (unsigned i = 0; i < tabela->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(tabela->columns, i));
        ColunaAccess c;
        c.nome = QString::fromUtf8(col->name);
        c.tipoMdb = col->col_type;
        // For Jet 4 and ACE, a text's size in bytes is halved to give characters, 100 becoming 50;
        // Jet 3 stores one byte per character.
        c.tamanho = col->col_type == MDB_TEXT ? (jet3 ? col->col_size : col->col_size / 2) : col->col_size;
        // libmdb 1.0 reads a Decimal's precision and scale from each other's offset; a scale is
        // never above its precision, so the pair is put in order whichever way a version reads it.
        c.precisao = std::max(col->col_prec, col->col_scale);
        c.escala = std::min(col->col_prec, col->col_scale);
        // Counts as an AutoNumber only on a Long Integer column.
        c.autoNumero = col->is_long_auto && col->col_type == MDB_LONGINT;
        c.guidAutomatico = col->is_uuid_auto;
        c.permiteVazio = propriedadeVerdadeira(col, "AllowZeroLength");
        c.obrigatorio = propriedadeVerdadeira(col, "Required");
        c.forma = formaDoTipo(col->col_type);
        colunas_.push_back(c);
    }
    // lerIndices runs first, while the definition page is still current. lerMarcasHiperlink reads
    // pages of its own, and the rewind then starts the rows from the first.
    lerIndices();
    lerMarcasHiperlink();
    // Sized once and reused for every row that proxima cracks.
    campos_.resize(tabela->num_cols);
    avisosPorColuna_.assign(colunas_.size(), 0);
    mdb_rewind_table(tabela_);
}

void TabelaAccess::lerIndices() {
    // libmdb reads them from the table's definition page, which must still be the current page.
    // (libmdb 1.0 returns NULL from it even when it read them: only table->indices tells.)
    mdb_read_indices(tabela_);
    // Absent indices leave indices_ empty; that is not an error.
    if (!tabela_->indices) return;
    for (unsigned i = 0; i < tabela_->indices->len; ++i) {
        auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(tabela_->indices, i));
        // Type 2 is the engine's reference index of a relationship (a foreign key), no index of the user's.
        if (idx->index_type == 2) continue;
        IndiceAccess ind;
        ind.nome = QString::fromUtf8(idx->name);
        // Type 1 is the primary key, which is unique whatever its flags say.
        ind.primario = idx->index_type == 1;
        ind.unico = ind.primario || (idx->flags & MDB_IDX_UNIQUE);
        bool valido = idx->num_keys > 0 && idx->num_keys <= MDB_MAX_IDX_COLS;
        for (unsigned k = 0; valido && k < idx->num_keys; ++k) {
            // Key column numbers are 1-based: 1 means colunas_[0]. Zero, or a number past the last
            // column, makes the index invalid.
            const int coluna = idx->key_col_num[k] - 1;
            if (coluna < 0 || coluna >= int(colunas_.size())) {
                valido = false;
                break;
            }
            ind.colunas.push_back(coluna);
            ind.descendente.push_back(idx->key_col_order[k] == MDB_DESC);
        }
        if (!valido)
            arquivo_.falhar(QStringLiteral("o índice '%1' da tabela '%2' aponta para um campo que não existe")
                                .arg(ind.nome, nome_));
        indices_.push_back(ind);
    }
}

// libmdb keeps no hyperlink flag (0x80 among a column's flags): the column entries of the table's
// definition are read again for it, the way libmdb reads them.
void TabelaAccess::lerMarcasHiperlink() {
    MdbHandle* mdb = arquivo_.mdb_;
    const MdbFormatConstants* fmt = mdb->fmt;
    // A short read leaves every column without a hyperlink mark instead of refusing the table.
    if (mdb_read_pg(mdb, tabela_->entry->table_pg) != fmt->pg_size) return;
    // The column entries begin after one entry per real index.
    int posicao = fmt->tab_cols_start_offset + int(tabela_->num_real_idxs) * fmt->tab_ridx_entry_size;
    std::vector<unsigned char> entrada(fmt->tab_col_entry_size);
    const int tamanhoPagina = int(fmt->pg_size);
    // A definition goes on over pages chained by the pointer at offset 4; each goes on at offset 8.
    const auto proximaPagina = [&] {
        const std::uint32_t pagina = le32(mdb->pg_buf + 4);
        return pagina != 0 && mdb_read_pg(mdb, pagina) == fmt->pg_size;
    };
    const auto ler = [&](unsigned char* destino, int n) {
        // Whole pages are skipped first. Each continuation page adds pg_size - 8 bytes, since its
        // data starts at offset 8: with 4096-byte pages, 4100 becomes 12 on the next page. More
        // than 64 pages gives up.
        for (int paginas = 0; posicao >= tamanhoPagina; ++paginas) {
            if (paginas > 64 || !proximaPagina()) return false;
            posicao -= tamanhoPagina - 8;
        }
        // An entry that crosses a page's end is copied in pieces, continuing at offset 8 of each
        // next page.
        while (posicao + n >= tamanhoPagina) {
            const int pedaco = tamanhoPagina - posicao;
            std::memcpy(destino, mdb->pg_buf + posicao, size_t(pedaco));
            destino += pedaco;
            n -= pedaco;
            if (!proximaPagina()) return false;
            posicao = 8;
        }
        std::memcpy(destino, mdb->pg_buf + posicao, size_t(n));
        posicao += n;
        return true;
    };
    for (unsigned i = 0; i < tabela_->num_cols; ++i) {
        if (!ler(entrada.data(), int(entrada.size()))) return;
        // Only Memo entries whose flags byte has 0x80 are marked. The column is found by its
        // col_num, not by its position.
        if (entrada[0] != MDB_MEMO || !(entrada[fmt->col_flags_offset] & 0x80)) continue;
        const int numero = entrada[fmt->col_num_offset];
        for (unsigned k = 0; k < tabela_->num_cols; ++k)
            if (static_cast<MdbColumn*>(g_ptr_array_index(tabela_->columns, k))->col_num == numero) colunas_[k].hiperlink = true;
    }
}

TabelaAccess::~TabelaAccess() { mdb_free_tabledef(tabela_); }

// The count stored in the table's definition, not a count of the rows read.
qint64 TabelaAccess::linhasDeclaradas() const { return tabela_->num_rows; }

// Hands the itemised warnings over, adds one summary line for each column past the cap, and resets
// the counts for the next batch. For example, 8 undefined bytes give 5 itemised lines and "mais
// 3".
QStringList TabelaAccess::tomarAvisosTexto() {
    QStringList r;
    r.swap(avisosTexto_);
    for (size_t i = 0; i < avisosPorColuna_.size(); ++i) {
        if (avisosPorColuna_[i] > AvisosPorCampo)
            r << QStringLiteral("Tabela '%1', campo '%2': mais %3 bytes não definidos pela página de código.")
                     .arg(nome_, colunas_[i].nome)
                     .arg(avisosPorColuna_[i] - AvisosPorCampo);
        avisosPorColuna_[i] = 0;
    }
    return r;
}

bool TabelaAccess::proxima(std::vector<ValorLido>& valores) {
    // False once the rows are exhausted; no row is cracked then.
    if (!mdb_fetch_row(tabela_)) return false;
    ++linha_;
    MdbHandle* mdb = arquivo_.mdb_;
    // libmdb's fetch tells no Null from an empty text: the row is cracked again for its null flags.
    int inicio = 0;
    size_t tamanho = 0;
    // The fetch has already advanced cur_row past the row it returned, hence the -1.
    if (mdb_find_row(mdb, int(tabela_->cur_row) - 1, &inicio, &tamanho) != 0)
        arquivo_.falhar(QStringLiteral("a linha %1 da tabela '%2' não pode ser localizada").arg(linha_).arg(nome_));
    const int n = mdb_crack_row(tabela_, inicio & int(MascaraDeslocamento), tamanho, campos_.data());
    // Fewer fields than columns means a damaged row, refused instead of being read short.
    if (n < int(colunas_.size()))
        arquivo_.falhar(QStringLiteral("a linha %1 da tabela '%2' está danificada").arg(linha_).arg(nome_));
    valores.resize(colunas_.size());
    for (size_t i = 0; i < colunas_.size(); ++i) {
        const MdbField& campo = campos_[i];
        const int coluna = campo.colnum;
        // Values are stored by each field's colnum, not by its position in campos_, so colnum is
        // checked first.
        if (coluna < 0 || coluna >= int(colunas_.size()))
            arquivo_.falhar(QStringLiteral("a linha %1 da tabela '%2' está danificada").arg(linha_).arg(nome_));
        lerValor(coluna, campo, valores[size_t(coluna)]);
    }
    return true;
}

void TabelaAccess::lerValor(int coluna, const MdbField& campo, ValorLido& v) {
    const ColunaAccess& c = colunas_[size_t(coluna)];
    MdbHandle* mdb = arquivo_.mdb_;
    v.forma = c.forma;
    if (c.tipoMdb == MDB_BOOL) {  // the null flag is the value: set is Yes
        v.nulo = false;
        v.inteiro = campo.is_null ? 0 : -1;
        return;
    }
    v.nulo = campo.is_null;
    if (v.nulo) return;
    const int inicio = campo.start, n = campo.siz;
    const auto danificado = [&](const char* oque) {
        arquivo_.falhar(QStringLiteral("o campo '%1' da linha %2 da tabela '%3' %4")
                            .arg(c.nome)
                            .arg(linha_)
                            .arg(nome_, QString::fromUtf8(oque)));
    };
    // A field must lie inside the page buffer, since every case below reads from it.
    if (inicio < 0 || n < 0 || inicio + n > int(mdb->fmt->pg_size)) danificado("está fora da página");
    const unsigned char* p = mdb->pg_buf + inicio;
    const auto exigir = [&](int bytes) {
        if (n < bytes) danificado("é mais curto que o seu tipo");
    };
    switch (c.tipoMdb) {
    case MDB_BYTE:
        exigir(1);
        v.inteiro = p[0];
        break;
    case MDB_INT:
        exigir(2);
        v.inteiro = std::int16_t(le16(p));
        break;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        exigir(4);
        v.inteiro = std::int32_t(le32(p));
        break;
    case MDB_MONEY:
        exigir(8);
        // Two little-endian halves, low first, kept as the stored 64-bit integer.
        v.inteiro = std::int64_t(std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32);
        break;
    case MDB_FLOAT: {
        exigir(4);
        float f;
        // Copied byte by byte because the field may be unaligned in the page.
        std::memcpy(&f, p, 4);
        v.real = double(f);
        break;
    }
    case MDB_DOUBLE:
        exigir(8);
        std::memcpy(&v.real, p, 8);
        break;
    case MDB_DATETIME: {
        exigir(8);
        double d;
        std::memcpy(&d, p, 8);
        // A number that is not a valid date refuses the file instead of writing a different value.
        if (!dataIso(d, v.bytes)) danificado("não é uma data válida");
        break;
    }
    case MDB_REPID:
        exigir(16);
        v.bytes = textoGuid(p);
        break;
    case MDB_NUMERIC:
        exigir(17);
        v.bytes = decimalExato(p, c.escala);
        break;
    case MDB_BINARY:
        v.bytes.assign(reinterpret_cast<const char*>(p), size_t(n));
        break;
    case MDB_TEXT:
        textoParaUtf8(p, size_t(n), coluna, v.bytes);
        break;
    case MDB_MEMO:
        // The raw bytes go to the reused buffer bruto_, then through the same decoding as Text.
        lerLongo(campo, bruto_);
        textoParaUtf8(reinterpret_cast<const unsigned char*>(bruto_.data()), bruto_.size(), coluna, v.bytes);
        break;
    case MDB_OLE:
        lerLongo(campo, v.bytes);
        break;
    default:
        danificado("tem um tipo que o importador não conhece");
    }
}

// A Memo or OLE value: inline, on one LVAL page, or a chain of LVAL pages.
void TabelaAccess::lerLongo(const MdbField& campo, std::string& destino) {
    MdbHandle* mdb = arquivo_.mdb_;
    destino.clear();
    const auto falha = [&](const char* oque) {
        arquivo_.falhar(QStringLiteral("o valor longo da linha %1 da tabela '%2' %3")
                            .arg(linha_)
                            .arg(nome_, QString::fromUtf8(oque)));
    };
    // A field shorter than the long-value header is allowed only when empty, which gives an empty
    // value.
    if (campo.siz < MDB_MEMO_OVERHEAD) {
        if (campo.siz == 0) return;
        falha("tem um cabeçalho incompleto");
    }
    const unsigned char* p = mdb->pg_buf + campo.start;
    const std::uint32_t cabecalho = le32(p);
    // The low 30 bits are the length; the two top bits choose the storage tested below.
    const std::uint32_t comprimento = cabecalho & 0x3fffffff;
    if (cabecalho & 0x80000000) {
        // Inline: the value's bytes follow the header in the row itself.
        destino.assign(reinterpret_cast<const char*>(p + MDB_MEMO_OVERHEAD), size_t(campo.siz - MDB_MEMO_OVERHEAD));
        return;
    }
    // A row pointer, used by both forms below, at offset 4 of the header.
    int linhaPagina = int(le32(p + 4));
    void* buf = nullptr;
    int inicio = 0;
    size_t n = 0;
    if (cabecalho & 0x40000000) {
        if (mdb_find_pg_row(mdb, linhaPagina, &buf, &inicio, &n) != 0) falha("aponta para uma página que não existe");
        destino.assign(static_cast<const char*>(buf) + inicio, n);
        // A single LVAL row longer than the declared length is cut to that length.
        if (destino.size() > comprimento) destino.resize(comprimento);
        return;
    }
    // Any other bit of the top byte is refused rather than guessed at.
    if ((cabecalho & 0xff000000) != 0) falha("tem marcas desconhecidas");
    destino.reserve(comprimento);
    // Each page's row starts with the next page's row pointer; a damaged chain cannot loop forever.
    for (std::uint32_t paginas = 0; linhaPagina != 0; ++paginas) {
        // For a declared length of 1000, the loop refuses once 253 pages have been read.
        if (paginas > comprimento / 4 + 2) falha("tem uma cadeia de páginas que não termina");
        if (mdb_find_pg_row(mdb, linhaPagina, &buf, &inicio, &n) != 0 || n < 4)
            falha("aponta para uma página que não existe");
        const auto* b = static_cast<const unsigned char*>(buf) + inicio;
        // The first 4 bytes of each row are the next row pointer, not data; the n < 4 test above
        // keeps this subtraction from wrapping.
        destino.append(reinterpret_cast<const char*>(b + 4), n - 4);
        if (destino.size() > comprimento) falha("é mais longo que o seu comprimento declarado");
        linhaPagina = int(le32(b));
    }
    // A chain that ends before the declared length is refused.
    if (destino.size() != comprimento) falha("é mais curto que o seu comprimento declarado");
}

void TabelaAccess::textoParaUtf8(const unsigned char* p, size_t n, int coluna, std::string& destino) {
    destino.clear();
    if (arquivo_.formato() == FormatoAccess::Jet3) {
        for (size_t i = 0; i < n; ++i) {
            destino += arquivo_.utf8DoByte_[p[i]];
            // The counter grows for every undefined byte; only the first AvisosPorCampo bytes of
            // each column are itemised.
            if (!arquivo_.definido_[p[i]] && ++avisosPorColuna_[size_t(coluna)] <= AvisosPorCampo)
                avisosTexto_ << QStringLiteral("Tabela '%1', campo '%2', linha %3: o byte 0x%4 não é definido pela "
                                               "página de código; guardado como U+00%4.")
                                    .arg(nome_, colunas_[size_t(coluna)].nome)
                                    .arg(linha_)
                                    .arg(QString::number(p[i], 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
        return;
    }
    // Jet 4 and ACE: UTF-16LE, or Access's compressed form (FF FE, then runs of one byte per
    // character, a 00 switching between one-byte and two-byte runs).
    std::u16string& unidades = utf16_;
    unidades.clear();
    const char16_t* u = nullptr;
    size_t quantas = 0;
    // Starts in one-byte mode. For example, FF FE 41 42 gives "AB", and a 00 after it switches to
    // two-byte pairs.
    if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        unidades.reserve(n);
        bool comprimido = true;
        for (size_t i = 2; i < n;) {
            if (p[i] == 0) {
                comprimido = !comprimido;
                ++i;
            } else if (comprimido) {
                unidades.push_back(char16_t(p[i]));
                ++i;
            } else if (i + 1 < n) {
                unidades.push_back(char16_t(p[i] | p[i + 1] << 8));
                i += 2;
            } else {
                // A lone byte left at the end of a two-byte run is dropped.
                break;
            }
        }
        u = unidades.data();
        quantas = unidades.size();
    } else {
        // An odd final byte of plain UTF-16LE is dropped.
        unidades.resize(n / 2);
        for (size_t i = 0; i < n / 2; ++i) unidades[i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
        u = unidades.data();
        quantas = unidades.size();
    }
    destino.reserve(quantas);
    for (size_t i = 0; i < quantas; ++i) {
        char32_t c = u[i];
        // A high surrogate followed by a low one joins into one code point. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < quantas && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (++avisosPorColuna_[size_t(coluna)] <= AvisosPorCampo)
                avisosTexto_ << QStringLiteral("Tabela '%1', campo '%2', linha %3: meio par substituto UTF-16 sem o "
                                               "outro; guardado como U+FFFD.")
                                    .arg(nome_, colunas_[size_t(coluna)].nome)
                                    .arg(linha_);
            c = 0xFFFD;
        }
        acrescentarUtf8(destino, c);
    }
}

}  // namespace painel::importacao
