// Database files (.mdb, .accdb) read only. The tables a query names are copied into an SQLite
// database (MdbCopy.h: the database library reads the file in a bounded child process), where the
// query runs, so joins, grouping, ordering by expressions and SQLite's functions work. Access's forms
// SQLite lacks or would take in another sense are converted (#date#, TOP) or refused (&, its text
// join). Letter case in names and LIKE is folded in every alphabet, as Access folds it (MdbSql.h). A
// file that is missing, empty, too short, does not start like a database or is encrypted with a
// password is named as such before the library sees it, as is a catalog the library could not read
// safely (MdbCheck.h).
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbCheck.h"
#include "widgets/gridservices/MdbCopy.h"
#include "widgets/gridservices/MdbQueryText.h"
#include "widgets/gridservices/MdbSql.h"
#include "widgets/gridservices/MdbValues.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

// An Access date literal's inside ("2026-03-15", "3/15/2026 8:30 PM", "10:30:15") as SQLite compares
// the file's dates: "YYYY-MM-DD HH:MM:SS" (a time alone on Access's day 0, 30 December 1899). False
// for what is none of these.
bool AccessDate(std::string_view Text, std::string& Iso) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < Text.size() && Text[i] == ' ') ++i;
  };
  // 1 to Most digits.
  auto number = [&](std::size_t Most, int& Value) {
    const std::size_t start = i;
    Value = 0;
    while (i < Text.size() && i - start < Most && Text[i] >= '0' && Text[i] <= '9') Value = Value * 10 + (Text[i++] - '0');
    return i > start;
  };
  auto literal = [&](char c) { return i < Text.size() && Text[i] == c ? (++i, true) : false; };
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, sec = 0;
  bool any = false;
  blanks();
  const std::size_t dateEnd = Text.find(' ', i);
  const std::string_view first = Text.substr(i, dateEnd == std::string_view::npos ? std::string_view::npos : dateEnd - i);
  if (first.find('-') != std::string_view::npos) {
    if (!number(4, y) || !literal('-') || !number(2, mo) || !literal('-') || !number(2, d)) return false;
    any = true;
  } else if (first.find('/') != std::string_view::npos) {
    if (!number(2, mo) || !literal('/') || !number(2, d) || !literal('/') || !number(4, y)) return false;
    any = true;
  }
  blanks();
  if (i < Text.size()) {
    if (!number(2, h) || !literal(':') || !number(2, mi) || (literal(':') && !number(2, sec))) return false;
    any = true;
    blanks();
    if (i < Text.size()) {
      const std::string half = UpperCase(Text.substr(i, 2));
      if ((half != "AM" && half != "PM") || h < 1 || h > 12) return false;
      h = h % 12 + (half == "PM" ? 12 : 0);
      i += 2;
      blanks();
    }
  }
  TDateTime check = 0;
  if (!any || i != Text.size() || !TryEncodeDate(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d), check) ||
      !TryEncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(sec), 0, check))
    return false;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, sec);
  Iso = buf;
  return true;
}

// The query with Access's dates, which SQLite would take for something else: a date #...# becomes the
// text the file's dates compare with, and a date that is none is refused. Refusal: the reason, and
// the query is not run.
std::string AccessForms(const std::string& Sql, AnsiString& Refusal) {
  std::string out;
  for (const TSqlPiece& p : SqlPieces(Sql)) {
    if (p.Kind != TSqlPiece::Code) {
      out += p.Bytes;
      continue;
    }
    for (std::size_t i = 0; i < p.Bytes.size(); ++i) {
      const char c = p.Bytes[i];
      if (c != '#') {
        out += c;
        continue;
      }
      const std::size_t end = p.Bytes.find('#', i + 1);
      std::string iso;
      if (end == std::string_view::npos || !AccessDate(p.Bytes.substr(i + 1, end - i - 1), iso)) {
        const std::string_view shown = p.Bytes.substr(i, end == std::string_view::npos ? 20 : end - i + 1);
        Refusal = "the date " + OsTextToAnsi(shown) + " is not one; write #yyyy-mm-dd#, #mm/dd/yyyy# or either with a time hh:mm:ss";
        return std::string();
      }
      out += "'" + iso + "'";
      i = end;
    }
  }
  return out;
}

// The names a query may mean tables by, folded: its words, and what stands in [], "" or ``.
std::set<std::string> NamesIn(const std::string& Sql) {
  std::set<std::string> names;
  std::string name;
  for (const TSqlToken& t : SqlTokens(Sql))
    if (NameOf(t, name)) names.insert(FoldedName(name));
  return names;
}

// Every name of the copy's tables and columns: folded, as the copy spells them; and what each column
// holds (Kinds), where every column of that name holds one kind of value.
std::map<std::string, std::set<std::string>> CopysNames(sqlite3* Db, TColumnKinds& Kinds) {
  std::map<std::string, std::set<std::string>> names;
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(Db, "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table'", -1, &raw,
                     nullptr);
  const TStatement list(raw, sqlite3_finalize);
  auto text = [&](int i) {
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, i)), static_cast<std::size_t>(sqlite3_column_bytes(raw, i)));
  };
  while (raw && sqlite3_step(raw) == SQLITE_ROW) {
    for (int i = 0; i < 2; ++i) {
      const std::string name = text(i);
      names[FoldedName(name)].insert(name);
    }
    const std::string type = UpperCase(text(2));
    const TValueKind kind = type == kDecimalType                           ? TValueKind::Exact
                            : type.find("TEXT") != std::string::npos       ? TValueKind::Text
                            : type == "INTEGER" || type == "REAL"          ? TValueKind::Number
                            : type == "DATETIME"                           ? TValueKind::Date
                                                                           : TValueKind::Unknown;
    const auto [at, added] = Kinds.emplace(FoldedName(text(1)), kind);
    if (!added && at->second != kind) at->second = TValueKind::Unknown;
  }
  return names;
}

// The query with the names of the copy's tables and columns spelt as the copy spells them, where it
// spells them in another letter case beyond A to Z, which SQLite does not match: a word or quoted
// name that folds to one name, and only one, of the copy (quoted as SQLite quotes names).
std::string CopysSpelling(const std::string& Sql, const std::map<std::string, std::set<std::string>>& Names) {
  std::string out;
  for (const TSqlToken& t : SqlTokens(Sql)) {
    std::string name;
    const bool foreign = NameOf(t, name) && std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const auto found = foreign ? Names.find(FoldedName(name)) : Names.end();
    if (found == Names.end() || found->second.size() != 1 || found->second.count(name)) {
      out += t.Bytes;
      continue;
    }
    out += QuotedName(*found->second.begin());
  }
  return out;
}

// The parts of a select at the depth of its SELECT (Select: its text after TOP went): the select
// list's columns, what stands from FROM to ORDER BY, the ORDER BY's terms.
struct TSelectParts {
  std::string Distinct;               // "DISTINCT " or ""
  std::vector<std::string> Columns;   // as written, names too
  std::vector<std::string> Names;     // each column's own name (AS name), folded; "" for none
  std::vector<std::string> Values;    // each column without its name
  std::string Rest;                   // FROM ... up to ORDER BY
  std::vector<std::pair<std::string, std::string>> Keys;  // ORDER BY: the value, its direction
  bool Limit = false;                 // a LIMIT of its own
};

bool SelectParts(std::string_view Select, TSelectParts& Parts) {
  const std::vector<TSqlToken> tokens = SqlTokens(Select);
  std::size_t i = 0;
  auto skip = [&](std::size_t k) {
    while (k < tokens.size() && tokens[k].Kind == TSqlToken::Gap) ++k;
    return k;
  };
  // Comma-separated pieces at depth 0 from k to a word in Ends (or the end), each as its tokens.
  auto pieces = [&](std::size_t& k, std::initializer_list<const char*> Ends) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t start = k;
    int depth = 0;
    for (; k < tokens.size(); ++k) {
      const TSqlToken& t = tokens[k];
      if (t.Kind == TSqlToken::Mark && t.Bytes == "(") ++depth;
      else if (t.Kind == TSqlToken::Mark && t.Bytes == ")") --depth;
      else if (depth == 0 && t.Kind == TSqlToken::Mark && t.Bytes == ",") out.emplace_back(start, k), start = k + 1;
      else if (depth == 0 && std::any_of(Ends.begin(), Ends.end(), [&](const char* w) { return IsWord(t, w); })) break;
    }
    out.emplace_back(start, k);
    return out;
  };
  auto text = [&](std::size_t a, std::size_t b) {
    std::string s;
    for (std::size_t k = a; k < b; ++k) s += tokens[k].Bytes;
    return s;
  };
  i = skip(i);
  if (i >= tokens.size() || !IsWord(tokens[i], "SELECT")) return false;
  i = skip(i + 1);
  if (i < tokens.size() && IsWord(tokens[i], "DISTINCT")) Parts.Distinct = "DISTINCT ", i = skip(i + 1);
  else if (i < tokens.size() && IsWord(tokens[i], "ALL")) i = skip(i + 1);
  for (const auto& [a, b] : pieces(i, {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "WINDOW"})) {
    Parts.Columns.push_back(text(a, b));
    std::vector<std::size_t> at;
    for (std::size_t k = a; k < b; ++k)
      if (tokens[k].Kind != TSqlToken::Gap) at.push_back(k);
    std::string name;
    if (at.size() >= 3 && IsWord(tokens[at[at.size() - 2]], "AS") && NameOf(tokens[at.back()], name)) {
      Parts.Names.push_back(FoldedName(name));
      Parts.Values.push_back(text(a, at[at.size() - 2]));
    } else {
      Parts.Names.emplace_back();
      Parts.Values.push_back(text(a, b));
    }
  }
  const std::size_t rest = i;
  int depth = 0;
  for (; i < tokens.size(); ++i) {
    if (tokens[i].Kind == TSqlToken::Mark && tokens[i].Bytes == "(") ++depth;
    else if (tokens[i].Kind == TSqlToken::Mark && tokens[i].Bytes == ")") --depth;
    else if (depth == 0 && (IsWord(tokens[i], "ORDER") || IsWord(tokens[i], "LIMIT"))) break;
  }
  Parts.Rest = text(rest, i);
  if (i < tokens.size() && IsWord(tokens[i], "ORDER")) {
    i = skip(i + 1);
    if (i < tokens.size() && IsWord(tokens[i], "BY")) ++i;
    for (const auto& [a, b] : pieces(i, {"LIMIT"})) {
      std::vector<std::size_t> at;
      for (std::size_t k = a; k < b; ++k)
        if (tokens[k].Kind != TSqlToken::Gap) at.push_back(k);
      std::string direction;
      std::size_t end = b;
      while (!at.empty() && (IsWord(tokens[at.back()], "ASC") || IsWord(tokens[at.back()], "DESC") || IsWord(tokens[at.back()], "FIRST") ||
                             IsWord(tokens[at.back()], "LAST") || IsWord(tokens[at.back()], "NULLS"))) {
        direction = std::string(tokens[at.back()].Bytes) + (direction.empty() ? "" : " ") + direction;
        end = at.back();
        at.pop_back();
      }
      if (at.empty()) return false;
      std::string key = text(a, end), name;
      // A column's number or name stands for its value, as it does in ORDER BY.
      if (at.size() == 1 && tokens[at[0]].Kind == TSqlToken::Word && std::all_of(tokens[at[0]].Bytes.begin(), tokens[at[0]].Bytes.end(), [](char c) {
            return c >= '0' && c <= '9';
          })) {
        const std::size_t n = static_cast<std::size_t>(std::atoi(std::string(tokens[at[0]].Bytes).c_str()));
        if (n < 1 || n > Parts.Values.size()) return false;
        key = Parts.Values[n - 1];
      } else if (at.size() == 1 && NameOf(tokens[at[0]], name)) {
        for (std::size_t c = 0; c < Parts.Names.size(); ++c)
          if (!Parts.Names[c].empty() && Parts.Names[c] == FoldedName(name)) key = Parts.Values[c];
      }
      Parts.Keys.emplace_back(key, direction);
    }
  }
  Parts.Limit = i < tokens.size() && IsWord(tokens[i], "LIMIT");
  return true;
}

// Access's TOP with an ORDER BY gives the rows tied with the last one too: as many rows as rank
// within the first n (or n %) of the select's rows in that order, counted by a select of the same
// rows and their keys. Limit: "" where the select has no ORDER BY (the first n rows are the rows).
bool TiesLimit(const std::string& Select, const std::string& Rows, bool Percent, std::string& Limit, AnsiString& Refusal) {
  TSelectParts p;
  if (!SelectParts(Select, p)) return true;
  if (p.Limit) {
    Refusal = "TOP and LIMIT together are not supported";
    return false;
  }
  if (p.Keys.empty()) return true;
  std::string inner = "SELECT " + p.Distinct, window;
  for (std::size_t c = 0; c < p.Columns.size(); ++c) inner += (c ? "," : "") + p.Columns[c];
  for (std::size_t k = 0; k < p.Keys.size(); ++k) {
    const std::string name = "\"rk4t key " + std::to_string(k + 1) + "\"";
    inner += ", " + p.Keys[k].first + " AS " + name;
    window += (k ? ", " : "") + name + (p.Keys[k].second.empty() ? "" : " " + p.Keys[k].second);
  }
  inner += " " + p.Rest;
  const std::string bound = Percent ? "(SELECT (COUNT(*) * " + Rows + " + 99) / 100 FROM (" + inner + "))" : Rows;
  Limit = " LIMIT (SELECT COUNT(*) FROM (SELECT rank() OVER (ORDER BY " + window + ") AS \"rk4t rank\" FROM (" + inner +
          ")) WHERE \"rk4t rank\" <= " + bound + ")";
  return true;
}

// Access's TOP n [PERCENT] as SQLite's LIMIT at the end of its SELECT (before the parenthesis that
// closes a subquery, before the statement's end): PERCENT takes n % of the rows, rounded up, as
// Access does, and with an ORDER BY the rows tied with the last come too (Ties; UsedTies tells
// whether a TOP took them). A TOP before UNION, INTERSECT or EXCEPT (where SQLite has no place for
// a LIMIT of one part) is refused.
std::string LimitForTop(const std::string& Sql, AnsiString& Refusal, bool Ties = true, bool* UsedTies = nullptr) {
  const std::vector<TSqlToken> tokens = SqlTokens(Sql);
  struct TTop {
    int Depth;
    std::string Rows;
    bool Percent;
    std::size_t Select;  // where the SELECT starts in the output
  };
  std::vector<TTop> open;
  std::string out;
  std::size_t codeEnd = 0;  // the end of the last token of code in the output
  int depth = 0;
  auto next = [&](std::size_t i) {
    for (++i; i < tokens.size() && tokens[i].Kind == TSqlToken::Gap; ++i) {
    }
    return i;
  };
  auto close = [&](int Depth) {
    for (; !open.empty() && open.back().Depth >= Depth; open.pop_back()) {
      const TTop& top = open.back();
      const std::string body = out.substr(top.Select, codeEnd - top.Select);
      std::string limit;
      if (Ties && !TiesLimit(body, top.Rows, top.Percent, limit, Refusal)) return false;
      if (limit.empty())
        limit = top.Percent ? " LIMIT (SELECT (COUNT(*) * " + top.Rows + " + 99) / 100 FROM (" + body + "))" : " LIMIT " + top.Rows;
      else if (UsedTies)
        *UsedTies = true;
      out.insert(codeEnd, limit);
      codeEnd += limit.size();
    }
    return true;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TSqlToken& t = tokens[i];
    if (t.Kind == TSqlToken::Gap) {
      out += t.Bytes;
      continue;
    }
    if (IsWord(t, "SELECT")) {
      const std::size_t select = out.size();
      std::size_t k = next(i);
      if (k < tokens.size() && (IsWord(tokens[k], "DISTINCT") || IsWord(tokens[k], "ALL"))) k = next(k);
      if (k < tokens.size() && IsWord(tokens[k], "TOP")) {
        const std::size_t rows = next(k);
        if (rows >= tokens.size() || tokens[rows].Kind != TSqlToken::Word ||
            !std::all_of(tokens[rows].Bytes.begin(), tokens[rows].Bytes.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          Refusal = "TOP takes a whole number of rows";
          return std::string();
        }
        std::size_t after = next(rows);
        const bool percent = after < tokens.size() && IsWord(tokens[after], "PERCENT");
        if (!percent) after = rows + 1;
        // SELECT and DISTINCT stay, TOP n [PERCENT] goes.
        for (std::size_t j = i; j < k; ++j) out += tokens[j].Bytes;
        open.push_back({depth, std::string(tokens[rows].Bytes), percent, select});
        i = (percent ? after + 1 : after) - 1;
        codeEnd = out.size();
        continue;
      }
    } else if (t.Kind == TSqlToken::Mark && t.Bytes == "(") {
      ++depth;
    } else if (t.Kind == TSqlToken::Mark && t.Bytes == ")") {
      if (!close(depth)) return std::string();
      if (depth > 0) --depth;
    } else if (t.Kind == TSqlToken::Mark && t.Bytes == ";") {
      if (!close(depth)) return std::string();
    } else if ((IsWord(t, "UNION") || IsWord(t, "INTERSECT") || IsWord(t, "EXCEPT")) && !open.empty() && open.back().Depth == depth) {
      Refusal = "TOP before UNION, INTERSECT or EXCEPT is not supported; put that part in a subquery";
      return std::string();
    }
    out += t.Bytes;
    codeEnd = out.size();
  }
  if (!close(0)) return std::string();
  return out;
}

// The query's result, read from SQLite, over the image of the tables it names.
class TSqliteQuery : public IRecordSource {
 public:
  // Texts: of each column, whether the query made it a text (a function's, a literal).
  TSqliteQuery(std::unique_ptr<std::string> Image, TSqlite Db, TStatement Statement, AnsiString What, const std::vector<bool>& Texts)
      : FImage(std::move(Image)), FDb(std::move(Db)), FStatement(std::move(Statement)), FWhat(std::move(What)) {
    for (int i = 0; i < sqlite3_column_count(FStatement.get()); ++i) {
      const char* type = sqlite3_column_decltype(FStatement.get(), i);
      const bool text = static_cast<std::size_t>(i) < Texts.size() && Texts[static_cast<std::size_t>(i)];
      FKinds.push_back(!type && text               ? TKind::Stored
                       : !type                     ? TKind::Expression
                       : UpperCase(type) == "DATETIME" ? TKind::Date
                       : UpperCase(type) == kDecimalType ? TKind::Decimal
                                                   : TKind::Stored);
    }
  }
  std::vector<AnsiString> FieldNames() override {
    std::vector<AnsiString> out;
    for (int i = 0; i < sqlite3_column_count(FStatement.get()); ++i) {
      const char* name = sqlite3_column_name(FStatement.get(), i);
      out.push_back(CellTextFromUtf8(name ? name : ""));
    }
    return out;
  }
  int RecordCount() override { return -1; }
  bool Next(std::vector<AnsiString>& Values) override {
    const int rc = sqlite3_step(FStatement.get());
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) throw EAdvGridError("Cannot run the query " + FWhat + ": " + OsTextToAnsi(sqlite3_errmsg(FDb.get())));
    // The caller may have moved the last row's values out: a row of many values would grow the
    // vector step by step.
    Values.clear();
    Values.reserve(static_cast<std::size_t>(sqlite3_column_count(FStatement.get())));
    for (int i = 0; i < sqlite3_column_count(FStatement.get()); ++i) {
      // Numbers as the platform writes them (a decimal comma under Russian settings), like dates;
      // texts as they are.
      switch (sqlite3_column_type(FStatement.get(), i)) {
        case SQLITE_INTEGER:
          Values.push_back(IntToStr(static_cast<Int64>(sqlite3_column_int64(FStatement.get(), i))));
          continue;
        case SQLITE_FLOAT:
          Values.push_back(ValueText(TSheetValue::OfNumber(sqlite3_column_double(FStatement.get(), i))));
          continue;
        case SQLITE_NULL:
          Values.push_back(AnsiString());
          continue;
        default:
          break;
      }
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement.get(), i));
      const std::string_view view = text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(FStatement.get(), i)))
                                         : std::string_view();
      // A date or decimal column's values, and what an expression makes of them (MIN, MAX, a date
      // literal), as the grid shows them.
      const TKind kind = FKinds[static_cast<std::size_t>(i)];
      TStoredValue value;
      value.TextValue = view;
      value.Kind = kind == TKind::Date || (kind == TKind::Expression && IsDateText(view))          ? TStoredValue::Date
                   : kind == TKind::Decimal || (kind == TKind::Expression && IsDecimalText(view)) ? TStoredValue::Decimal
                                                                                                   : TStoredValue::Text;
      Values.push_back(ShownText(value));
    }
    return true;
  }

 private:
  enum class TKind { Stored, Date, Decimal, Expression };
  std::unique_ptr<std::string> FImage;  // the database's bytes, under FDb
  TSqlite FDb;
  TStatement FStatement;
  AnsiString FWhat;  // the query and its file, for a failure half-way
  std::vector<TKind> FKinds;
};

}  // namespace

std::unique_ptr<IRecordSource> OpenDatabaseQuery(const AnsiString& FileName, const AnsiString& SQL) {
  if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
  if (const AnsiString why = FileRefusal(FileName); !why.empty()) ReadFailure(FileName, why);
  if (const AnsiString why = CatalogDamage(FileName); !why.empty())
    DamagedFile(FileName, why);
  // The query and the names SQLite quotes whole: a letter the code page lacks is held.
  const AnsiString what = OsTextToAnsi(CellTextToUtf8(SQL)) + " on " + FileName;
  AnsiString refusal;
  std::string query = AccessForms(CellTextToUtf8(SQL), refusal);
  // Rewritten once before any table is copied: what is refused is refused at once, and the names the
  // query may mean tables by are those of the rewritten query (a "..." there is a text).
  std::string tables;
  if (refusal.empty()) {
    const TAccessQuery first = AccessQuery(query);
    refusal = OsTextToAnsi(first.Refusal);
    if (refusal.empty()) LimitForTop(first.Sql, refusal);
    tables = first.Sql;
  }
  if (!refusal.empty()) throw EAdvGridError("Cannot run the query " + what + ": " + refusal);

  auto image = std::make_unique<std::string>(CopyDatabaseTables(FileName, NamesIn(tables)));
  sqlite3* rawDb = nullptr;
  if (sqlite3_open_v2(":memory:", &rawDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(rawDb);
    ReadFailure(FileName, "the query engine cannot start");
  }
  TSqlite db(rawDb, sqlite3_close);
  AddAccessSql(db.get());
  const auto size = static_cast<sqlite3_int64>(image->size());
  auto* bytes = reinterpret_cast<unsigned char*>(image->data());
  if (size > 0 && sqlite3_deserialize(db.get(), "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    ReadFailure(FileName, "the copy of its tables cannot be read: " + OsTextToAnsi(sqlite3_errmsg(db.get())));
  TColumnKinds kinds;
  const auto names = CopysNames(db.get(), kinds);
  std::set<std::string> folded;
  for (const auto& n : names) folded.insert(n.first);
  // Again with what the copy's columns hold: Min, Max, Nz, IIf and CASE of them compare as they do.
  const TAccessQuery rewritten = AccessQuery(query, kinds);
  const std::vector<bool>& texts = rewritten.TextColumns;
  bool ties = false;
  query = LimitForTop(rewritten.Sql, refusal, true, &ties);
  // The query with TOP as LIMIT n alone.
  const std::string untied = ties ? LimitForTop(rewritten.Sql, refusal, false) : std::string();
  if (!refusal.empty()) throw EAdvGridError("Cannot run the query " + what + ": " + refusal);
  query = AccessConstants(CopysSpelling(query, names), folded);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), query.c_str(), -1, &raw, nullptr) == SQLITE_OK && raw)
    return std::make_unique<TSqliteQuery>(std::move(image), std::move(db), TStatement(raw, sqlite3_finalize), what, texts);
  AnsiString reason = OsTextToAnsi(raw ? "" : sqlite3_errmsg(db.get()));
  sqlite3_finalize(raw);
  // The rows tied with the last are counted by a select of their own, which SQLite cannot run
  // inside a subquery that names the outer query's columns: such a TOP is refused, never answered
  // without its ties.
  raw = nullptr;
  if (!untied.empty() && sqlite3_prepare_v2(db.get(), AccessConstants(CopysSpelling(untied, names), folded).c_str(), -1, &raw, nullptr) == SQLITE_OK && raw)
    reason = "TOP with ORDER BY in a subquery that names the outer query's columns is not supported (Access gives the rows tied with "
             "the last too)";
  sqlite3_finalize(raw);
  throw EAdvGridError("Cannot run the query " + what + ": " + (reason.empty() ? AnsiString("it is empty") : reason));
}

}  // namespace office
