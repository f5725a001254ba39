// The text of a database query in pieces, and Access's operators, truth values and constants in it
// (MdbQueryText.h).
#include "widgets/gridservices/MdbQueryText.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "platform/rtl/StrUtils.h"
#include "widgets/gridservices/MdbArithmetic.h"
#include "widgets/gridservices/MdbSql.h"
#include "widgets/gridservices/MdbValues.h"

namespace office {

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }

// SQLite's keywords that cannot stand as an operand: where one stands, an expression ends or begins.
// (Those that are values, NULL, TRUE, FALSE and CURRENT_*, are operands.)
const std::set<std::string, std::less<>>& Keywords() {
  static const std::set<std::string, std::less<>> words = {
      "ABORT",     "ACTION",   "ADD",        "AFTER",     "ALL",        "ALTER",     "ALWAYS",     "ANALYZE",   "AND",
      "AS",        "ASC",      "ATTACH",     "AUTOINCREMENT", "BEFORE", "BEGIN",     "BETWEEN",    "BY",        "CASCADE",
      "CASE",      "CAST",     "CHECK",      "COLLATE",   "COLUMN",     "COMMIT",    "CONFLICT",   "CONSTRAINT", "CREATE",
      "CROSS",     "CURRENT",  "DATABASE",   "DEFAULT",   "DEFERRABLE", "DEFERRED",  "DELETE",     "DESC",      "DETACH",
      "DISTINCT",  "DO",       "DROP",       "EACH",      "ELSE",       "END",       "ESCAPE",     "EXCEPT",    "EXCLUDE",
      "EXCLUSIVE", "EXISTS",   "EXPLAIN",    "FAIL",      "FILTER",     "FIRST",     "FOLLOWING",  "FOR",       "FOREIGN",
      "FROM",      "FULL",     "GENERATED",  "GLOB",      "GROUP",      "GROUPS",    "HAVING",     "IF",        "IGNORE",
      "IMMEDIATE", "IN",       "INDEX",      "INDEXED",   "INITIALLY",  "INNER",     "INSERT",     "INSTEAD",   "INTERSECT",
      "INTO",      "IS",       "ISNULL",     "JOIN",      "KEY",        "LAST",      "LEFT",       "LIKE",      "LIMIT",
      "MATCH",     "MATERIALIZED", "NATURAL", "NO",       "NOT",        "NOTHING",   "NOTNULL",    "NULLS",     "OF",
      "OFFSET",    "ON",       "OR",         "ORDER",     "OTHERS",     "OUTER",     "OVER",       "PARTITION", "PLAN",
      "PRAGMA",    "PRECEDING", "PRIMARY",   "QUERY",     "RAISE",      "RANGE",     "RECURSIVE",  "REFERENCES", "REGEXP",
      "REINDEX",   "RELEASE",  "RENAME",     "REPLACE",   "RESTRICT",   "RETURNING", "RIGHT",      "ROLLBACK",  "ROW",
      "ROWS",      "SAVEPOINT", "SELECT",    "SET",       "TABLE",      "TEMP",      "TEMPORARY",  "THEN",      "TIES",
      "TO",        "TRANSACTION", "TRIGGER", "UNBOUNDED", "UNION",      "UNIQUE",    "UPDATE",     "USING",     "VACUUM",
      "VALUES",    "VIEW",     "VIRTUAL",    "WHEN",      "WHERE",      "WINDOW",    "WITH",       "WITHOUT"};
  return words;
}

bool IsKeyword(const TSqlToken& t) { return t.Kind == TSqlToken::Word && Keywords().count(UpperCase(t.Bytes)) != 0; }

// Keywords that are also functions where "(" follows them.
bool IsFunctionKeyword(const TSqlToken& t) {
  return IsWord(t, "CAST") || IsWord(t, "REPLACE") || IsWord(t, "LIKE") || IsWord(t, "GLOB") || IsWord(t, "LEFT") || IsWord(t, "RIGHT") ||
         IsWord(t, "ISNULL");
}

// Access's functions whose names are SQLite's keywords, by the names they have in the copy.
std::string_view FunctionName(const TSqlToken& t) {
  return IsWord(t, "LEFT") ? "access_left" : IsWord(t, "RIGHT") ? "access_right" : IsWord(t, "ISNULL") ? "access_isnull" : t.Bytes;
}

bool IsMark(const TSqlToken& t, char c) { return t.Kind == TSqlToken::Mark && t.Bytes.size() == 1 && t.Bytes[0] == c; }
bool IsNumber(const TSqlToken& t) { return t.Kind == TSqlToken::Word && t.Bytes[0] >= '0' && t.Bytes[0] <= '9'; }

// Of the values several give one of (Min, Max, Nz, IIf, CASE...), what the one given is known to be:
// one kind for all of them, exact numbers with other numbers exact, anything else unknown.
TValueKind Merged(const std::vector<TValueKind>& Kinds) {
  TValueKind out = TValueKind::Null;
  for (const TValueKind k : Kinds) {
    if (k == TValueKind::Null || k == out) continue;
    if (out == TValueKind::Null) out = k;
    else if ((out == TValueKind::Exact && k == TValueKind::Number) || (out == TValueKind::Number && k == TValueKind::Exact)) out = TValueKind::Exact;
    else return TValueKind::Unknown;
  }
  return out == TValueKind::Null ? TValueKind::Unknown : out;
}

// What a function gives: texts, exact numbers, other numbers, dates; or one of its arguments, which
// ones (Min, Max, Nz, IIf, Switch, Choose and SQLite's coalesce, ifnull, nullif).
TValueKind ResultOf(const TSqlToken& t, const std::vector<TValueKind>& Arguments) {
  static const std::set<std::string, std::less<>> texts = {
      "TRIM", "LTRIM", "RTRIM", "UCASE", "LCASE", "UPPER", "LOWER", "LEFT", "RIGHT", "MID", "REPLACE", "FORMAT", "STR", "CSTR", "CHR",
      "CHRW", "SPACE", "STRING", "STRREVERSE", "STRCONV", "HEX", "OCT", "SUBSTR", "SUBSTRING", "PRINTF", "CHAR", "QUOTE", "GROUP_CONCAT",
      "STRING_AGG", "CONCAT", "CONCAT_WS", "CAST", "MONTHNAME", "WEEKDAYNAME"};
  static const std::set<std::string, std::less<>> exact = {"SUM", "AVG", "ROUND", "INT", "FIX", "ABS", "CCUR", "CDEC", "VAL", "CDBL", "CSNG"};
  static const std::set<std::string, std::less<>> numbers = {
      "LEN", "INSTR", "INSTRREV", "STRCOMP", "ASC", "ASCW", "SGN", "SQR", "EXP", "LOG", "SIN", "COS", "TAN", "ATN", "CINT", "CLNG",
      "CBYTE", "CBOOL", "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "WEEKDAY", "DATEPART", "DATEDIFF", "COUNT", "ISNUMERIC",
      "ISDATE", "ISNULL", "LENGTH"};
  static const std::set<std::string, std::less<>> dates = {"DATE", "TIME", "NOW", "DATESERIAL", "TIMESERIAL", "DATEVALUE", "TIMEVALUE",
                                                           "DATEADD", "CDATE", "CVDATE"};
  const std::string name = UpperCase(t.Bytes);
  if (texts.count(name)) return TValueKind::Text;
  if (exact.count(name)) return TValueKind::Exact;
  if (numbers.count(name)) return TValueKind::Number;
  if (dates.count(name)) return TValueKind::Date;
  const std::size_t n = Arguments.size();
  auto from = [&](std::size_t First, std::size_t Step) {
    std::vector<TValueKind> given;
    for (std::size_t k = First; k < n; k += Step) given.push_back(Arguments[k]);
    return Merged(given);
  };
  if ((name == "MIN" || name == "MAX") && n == 1) return Arguments[0];
  // Nz of one argument gives a text of nothing for Null.
  if (name == "NZ" && n >= 1) return Merged({Arguments[0], n > 1 ? Arguments[1] : TValueKind::Text});
  if (name == "IIF" && n == 3) return from(1, 1);
  if (name == "SWITCH") return from(1, 2);
  if (name == "CHOOSE") return from(1, 1);
  if (name == "COALESCE" || name == "IFNULL") return from(0, 1);
  if (name == "NULLIF" && n == 2) return Arguments[0];
  return TValueKind::Unknown;
}

// Operators from the loosest to the tightest, as Access binds them: Imp, Eqv, Xor, Or, And, Not, the
// comparisons (all of one rank, left to right), &, + and -, Mod, \, * and / (and SQLite's %), then
// SQLite's || -> ->> and the unary signs, then ^.
enum TRank { kImp = 1, kEqv, kXor, kOr, kAnd, kNot, kCompare, kJoin, kSum, kMod, kIntDiv, kProduct, kConcat };

struct TOperator {
  enum TKind { Arithmetic, Passed, Logic, Comparison } Kind = Passed;
  int Rank = 0;
  std::size_t Length = 0;        // tokens, blanks inside it too (IS NOT, NOT LIKE)
  const char* Function = "";     // Access's operation in the copy, or the logic operator's name
};

// A text that grows at both ends: what is put before it is kept reversed, so that an operand wrapped
// again and again (a + b + c ..., a chain of n operators) is not copied n times.
class TText {
 public:
  TText& Before(std::string_view s) {
    FHead.append(s.rbegin(), s.rend());
    return *this;
  }
  TText& operator+=(std::string_view s) {
    FBody += s;
    return *this;
  }
  TText& operator+=(const TText& t) {
    t.AppendTo(FBody);
    return *this;
  }
  void AppendTo(std::string& Out) const {
    Out.append(FHead.rbegin(), FHead.rend());
    Out += FBody;
  }
  std::string Str() const {
    std::string s;
    AppendTo(s);
    return s;
  }
  bool Empty() const { return FHead.empty() && FBody.empty(); }
  void Clear() {
    FHead.clear();
    FBody.clear();
  }

 private:
  std::string FHead;  // reversed
  std::string FBody;
};

// BETWEEN whose bounds are not two numbers or two dates is written twice, its bounds either way
// round (Access takes them in either order): nested in BETWEEN deeper than this it is refused, not
// written 2^n times.
constexpr int kMaxBetween = 3;

// The rewrite over a query's tokens: a recursive descent over the operators' ranks; whatever is no
// operand or operator is passed on as it is.
class TRewrite {
 public:
  TRewrite(const std::string& Sql, const TColumnKinds& Columns) : FWritten(SqlTokens(Sql)), FColumns(Columns) {
    FTokens = FWritten;
    TextsInDoubleQuotes();
    FClosing.assign(FTokens.size(), FTokens.size());
    // Each "(" and its ")", found once: a span nested n deep is not scanned n times for them.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < FTokens.size(); ++i)
      if (IsMark(FTokens[i], '(')) open.push_back(i);
      else if (IsMark(FTokens[i], ')') && !open.empty()) {
        FClosing[open.back()] = i;
        open.pop_back();
      }
  }
  std::string Run() { return Span(0, FTokens.size()); }

  std::vector<bool> TextColumns;                           // MdbQueryText.h
  std::map<std::string, std::vector<TValueKind>> Aliases;  // what each column named in a select list is
  std::string Refusal;

 private:
  // Operands and spans nested deeper than this are passed on as they are, to the end of the span
  // they stand in (one copy, not tried again token by token): past what SQLite's parser takes (94
  // parentheses or signs, 18 CASEs or subqueries; an operand in parentheses is two levels here,
  // some 190 in all), and far short of what the stack holds (2,000 "(" ran past it with the address
  // sanitizer). Each level copies what it holds: the work grows with the depth times the text.
  static constexpr int kMaxDepth = 250;
  // SQLite's parser takes some 17 selects nested; what stands deeper than this is passed on as it
  // is, to be refused there.
  static constexpr int kMaxSelects = 20;
  struct TDeeper {
    explicit TDeeper(int& Depth) : FDepth(++Depth) {}
    ~TDeeper() { --FDepth; }
    bool TooDeep() const { return FDepth > kMaxDepth; }
    int& FDepth;
  };

  // An operand or an operation: the blanks before it, and its text as a value (Text) and where only
  // its truth counts (Truth, in WHERE, HAVING, ON and WHEN; empty: the same as Text).
  struct TNode {
    std::string Lead;
    TText Text, Truth;
    // A truth value SQLite computes (a comparison, AND, OR, NOT of them): 1 or 0 in SQLite. Its Truth
    // is what SQLite's planner sees; as a value (Text, empty until made) it is Access's -1 or 0.
    bool Boolean = false;
    bool Numeric = false;  // the exact arithmetic's result, a text of digits: compared as a number
    bool Texts = false;    // a text made here (a function's, a join): compared without case
    TValueKind Kind = TValueKind::Unknown;
    std::string Literal;  // a number or a date written as such: its value, for BETWEEN's bounds
    bool DateLiteral = false;
    int Between = 0;  // BETWEENs written twice, nested
  };

  // What a span holds, for the operand it stands in: its one expression (Neutral: left as it is, for
  // parentheses, which take on what it is), and what each of its expressions is with the code token
  // before it.
  struct TSpan {
    bool Neutral = false;
    bool Single = false;
    TNode Node;
    std::string Trail;
    std::vector<std::pair<const TSqlToken*, TValueKind>> Items;
    int Between = 0;
  };

  // Access's "..." is a text; SQLite takes it for a name where one matches. A "..." stays a name only
  // where a name stands: after FROM, JOIN or AS, beside a ".".
  void TextsInDoubleQuotes() {
    std::vector<bool> from = {false};  // of each depth of parentheses: within a FROM list
    const TSqlToken* before = nullptr;
    for (std::size_t i = 0; i < FTokens.size(); ++i) {
      TSqlToken& t = FTokens[i];
      if (t.Kind == TSqlToken::Gap) continue;
      if (IsMark(t, '(')) from.push_back(false);
      else if (IsMark(t, ')') && from.size() > 1) from.pop_back();
      else if (IsWord(t, "FROM") || IsWord(t, "JOIN")) from.back() = true;
      else if (t.Kind == TSqlToken::Word && (IsWord(t, "WHERE") || IsWord(t, "GROUP") || IsWord(t, "HAVING") || IsWord(t, "ORDER") ||
                                             IsWord(t, "LIMIT") || IsWord(t, "UNION") || IsWord(t, "INTERSECT") || IsWord(t, "EXCEPT") ||
                                             IsWord(t, "WINDOW") || IsWord(t, "ON") || IsWord(t, "USING") || IsWord(t, "SELECT") ||
                                             IsWord(t, "VALUES")))
        from.back() = false;
      else if (t.Kind == TSqlToken::Name && t.Bytes[0] == '"' && !from.back() && !(before && (IsMark(*before, '.') || IsWord(*before, "AS")))) {
        std::size_t next = i + 1;
        while (next < FTokens.size() && FTokens[next].Kind == TSqlToken::Gap) ++next;
        if (!(next < FTokens.size() && IsMark(FTokens[next], '.'))) {
          std::string name, text = "'";
          NameOf(t, name);
          for (const char c : name) text += c == '\'' ? std::string("''") : std::string(1, c);
          FOwned.push_back(text + "'");
          t = {TSqlToken::Text, FOwned.back()};
        }
      }
      before = &t;
    }
  }

  std::size_t Skip(std::size_t i, std::size_t End) const {
    while (i < End && FTokens[i].Kind == TSqlToken::Gap) ++i;
    return i;
  }
  std::string Original(std::size_t From, std::size_t To) const {
    std::string s;
    for (std::size_t i = From; i < To; ++i) s += FTokens[i].Bytes;
    return s;
  }
  std::string Written(std::size_t From, std::size_t To) const {
    std::string s;
    for (std::size_t i = From; i < To; ++i) s += FWritten[i].Bytes;
    return s;
  }
  // Whether Text is the tokens from From to To as written, without a copy of them.
  bool IsWritten(std::string_view Text, std::size_t From, std::size_t To) const {
    for (std::size_t i = From; i < To; ++i) {
      const std::string_view t = FWritten[i].Bytes;
      if (Text.substr(0, t.size()) != t) return false;
      Text.remove_prefix(t.size());
    }
    return Text.empty();
  }
  // The matching ")" of the "(" at Open, or End.
  std::size_t Closing(std::size_t Open, std::size_t End) const { return std::min(FClosing[Open], End); }
  // The END of the CASE at Case (nested CASEs and parentheses passed), or End.
  std::size_t CaseEnd(std::size_t Case, std::size_t End) const {
    int depth = 0, parens = 0;
    for (std::size_t i = Case; i < End; ++i) {
      if (IsMark(FTokens[i], '(')) ++parens;
      else if (IsMark(FTokens[i], ')')) --parens;
      else if (parens == 0 && IsWord(FTokens[i], "CASE")) ++depth;
      else if (parens == 0 && IsWord(FTokens[i], "END") && --depth == 0) return i;
    }
    return End;
  }
  // The last token of code before At (From on), or the one given.
  void Passed(std::size_t From, std::size_t To) {
    for (std::size_t j = From; j < To; ++j)
      if (FTokens[j].Kind != TSqlToken::Gap) FLast = &FTokens[j];
  }

  // A node's value, appended: a truth value as Access's -1 or 0.
  static void AppendValue(TText& Out, const TNode& Node) {
    if (!Node.Boolean) {
      Out += Node.Text;
      return;
    }
    Out += "(-(";
    Out += Node.Truth;
    Out += "))";
  }
  // Where only its truth counts.
  static void AppendTruth(TText& Out, const TNode& Node) { Out += Node.Truth.Empty() ? Node.Text : Node.Truth; }
  // A value where it is compared, sorted, grouped or shown: exact numbers compared as numbers, texts
  // made here without letter case (MdbSql.h's collations).
  static void AppendCompared(TText& Out, const TNode& Node) {
    if (Node.Numeric) {
      Out += "(CAST(";
      AppendValue(Out, Node);
      Out += " AS DECIMAL TEXT) COLLATE DECIMAL)";
    } else if (Node.Texts) {
      Out += "(";
      AppendValue(Out, Node);
      Out += " COLLATE ACCESS)";
    } else {
      AppendValue(Out, Node);
    }
  }
  // The node's own text made its value, where it is used as one, in place (no copy of it: an
  // operand wrapped again and again in a chain of n operators is not copied n times).
  static void MakeValue(TNode& Node) {
    if (!Node.Boolean) return;
    Node.Text = std::move(Node.Truth);
    Node.Text.Before("(-(");
    Node.Text += "))";
    Node.Truth.Clear();
    Node.Boolean = false;
  }
  static void MakeCompared(TNode& Node) {
    MakeValue(Node);
    if (Node.Numeric) {
      Node.Text.Before("(CAST(");
      Node.Text += " AS DECIMAL TEXT) COLLATE DECIMAL)";
    } else if (Node.Texts) {
      Node.Text.Before("(");
      Node.Text += " COLLATE ACCESS)";
    }
    Node.Numeric = Node.Texts = false;
  }
  // What the node is now, its text made already.
  static void Valued(TNode& Node, TValueKind Kind) {
    Node.Truth.Clear();
    Node.Boolean = Node.Numeric = Node.Texts = false;
    Node.Kind = Kind;
    Node.Literal.clear();
    Node.DateLiteral = false;
  }
  // A truth value SQLite computes.
  static void Boolean(TNode& Node, TText Truth) {
    Valued(Node, TValueKind::Number);
    Node.Text.Clear();
    Node.Truth = std::move(Truth);
    Node.Boolean = true;
  }
  // An operation of Access's in the copy: Function(Node, Right), in place of Node.
  static void Call(TNode& Node, std::string_view Function, const TNode& Right) {
    MakeValue(Node);
    Node.Text.Before("(");
    Node.Text.Before(Function);
    Node.Text += ", ";
    AppendValue(Node.Text, Right);
    Node.Text += ")";
  }

  // The rest of a span passed on as it is, where it is nested too deep to be rewritten.
  bool Rest(std::size_t& i, std::size_t End, TNode& Node) {
    const std::size_t start = Skip(i, End);
    Node = TNode();
    Node.Lead = Original(i, start);
    Node.Text += Original(start, End);
    i = End;
    return start < End;
  }

  // The operator at At, if any.
  bool OperatorAt(std::size_t At, std::size_t End, TOperator& Op) const {
    if (At >= End) return false;
    const TSqlToken& t = FTokens[At];
    auto mark = [&](std::size_t k, char c) { return At + k < End && IsMark(FTokens[At + k], c); };
    auto set = [&](TOperator::TKind Kind, int Rank, std::size_t Length, const char* Function) {
      Op = {Kind, Rank, Length, Function};
      return true;
    };
    if (t.Kind == TSqlToken::Word) {
      if (IsWord(t, "IMP")) return set(TOperator::Logic, kImp, 1, "imp");
      if (IsWord(t, "EQV")) return set(TOperator::Logic, kEqv, 1, "eqv");
      if (IsWord(t, "XOR")) return set(TOperator::Logic, kXor, 1, "xor");
      if (IsWord(t, "OR")) return set(TOperator::Logic, kOr, 1, "or");
      if (IsWord(t, "AND")) return set(TOperator::Logic, kAnd, 1, "and");
      if (IsWord(t, "MOD")) return set(TOperator::Arithmetic, kMod, 1, "access_mod");
      if (IsWord(t, "LIKE") || IsWord(t, "GLOB") || IsWord(t, "MATCH") || IsWord(t, "REGEXP") || IsWord(t, "IN") || IsWord(t, "BETWEEN") ||
          IsWord(t, "ISNULL") || IsWord(t, "NOTNULL"))
        return set(TOperator::Comparison, kCompare, 1, "");
      if (IsWord(t, "IS")) {
        // IS [NOT] [DISTINCT FROM]
        std::size_t k = At + 1, n = Skip(k, End);
        if (n < End && IsWord(FTokens[n], "NOT")) k = n + 1, n = Skip(k, End);
        if (n < End && IsWord(FTokens[n], "DISTINCT")) {
          const std::size_t f = Skip(n + 1, End);
          if (f < End && IsWord(FTokens[f], "FROM")) k = f + 1;
        }
        return set(TOperator::Comparison, kCompare, k - At, "");
      }
      if (IsWord(t, "NOT")) {
        const std::size_t n = Skip(At + 1, End);
        if (n < End && (IsWord(FTokens[n], "LIKE") || IsWord(FTokens[n], "GLOB") || IsWord(FTokens[n], "MATCH") || IsWord(FTokens[n], "REGEXP") ||
                        IsWord(FTokens[n], "IN") || IsWord(FTokens[n], "BETWEEN") || IsWord(FTokens[n], "NULL")))
          return set(TOperator::Comparison, kCompare, n + 1 - At, "");
      }
      return false;
    }
    if (t.Kind != TSqlToken::Mark) return false;
    switch (t.Bytes[0]) {
      case '=': return set(TOperator::Comparison, kCompare, mark(1, '=') ? 2 : 1, "");
      case '<':
        if (mark(1, '<')) return false;  // SQLite's shift
        return set(TOperator::Comparison, kCompare, mark(1, '>') || mark(1, '=') ? 2 : 1, "");
      case '>':
        if (mark(1, '>')) return false;
        return set(TOperator::Comparison, kCompare, mark(1, '=') ? 2 : 1, "");
      case '!': return mark(1, '=') && set(TOperator::Comparison, kCompare, 2, "");
      case '&': return set(TOperator::Arithmetic, kJoin, 1, "access_cat");
      case '+': return set(TOperator::Arithmetic, kSum, 1, "access_add");
      case '-':
        // -> and ->> are SQLite's, no minus.
        if (mark(1, '>')) return set(TOperator::Passed, kConcat, mark(2, '>') ? 3 : 2, "");
        return set(TOperator::Arithmetic, kSum, 1, "access_sub");
      case '\\': return set(TOperator::Arithmetic, kIntDiv, 1, "access_intdiv");
      case '*': return set(TOperator::Arithmetic, kProduct, 1, "access_mul");
      case '/': return set(TOperator::Arithmetic, kProduct, 1, "access_div");
      case '%': return set(TOperator::Passed, kProduct, 1, "");
      case '|': return mark(1, '|') && set(TOperator::Passed, kConcat, 2, "");
      default: return false;
    }
  }

  // Operands joined by operators of Rank and above.
  bool Binary(std::size_t& i, std::size_t End, TNode& Node, int Rank) {
    const std::size_t first = Skip(i, End);
    if (Rank <= kNot && first < End && IsWord(FTokens[first], "NOT")) {
      const TDeeper deeper(FDepth);
      if (deeper.TooDeep()) return Rest(i, End, Node);
      std::size_t k = first + 1;
      TNode inner;
      if (!Binary(k, End, inner, kNot)) return false;
      Node = TNode();
      Node.Lead = Original(i, first);
      Node.Between = inner.Between;
      if (inner.Boolean) {
        TText truth = std::move(inner.Truth);
        truth.Before(inner.Lead);
        truth.Before(FTokens[first].Bytes);
        Boolean(Node, std::move(truth));
      } else {
        MakeValue(inner);
        Node.Text = std::move(inner.Text);
        Node.Text.Before("access_not(");
        Node.Text += ")";
        Valued(Node, TValueKind::Number);
      }
      i = k;
    } else if (!Unary(i, End, Node)) {
      return false;
    }
    for (;;) {
      const std::size_t at = Skip(i, End);
      TOperator op;
      if (!OperatorAt(at, End, op) || op.Rank < Rank) return true;
      std::size_t k = at + op.Length;
      if (op.Kind == TOperator::Comparison) {
        if (!Comparison(i, at, k, End, Node)) return true;
        continue;
      }
      TNode right;
      if (!Binary(k, End, right, op.Rank + 1)) return true;
      const int between = std::max(Node.Between, right.Between);
      if (op.Kind == TOperator::Logic) {
        Logic(Node, op.Function, Original(i, at + op.Length), right);
      } else if (op.Kind == TOperator::Arithmetic) {
        std::string_view f = op.Function;
        // + of two texts joins them, as & does but Null with anything is Null.
        if (f == "access_add" && Node.Kind == TValueKind::Text && right.Kind == TValueKind::Text) f = "access_join";
        Call(Node, f, right);
        // & joins texts; Mod and \ give whole numbers; the others are the exact arithmetic's.
        Valued(Node, f == "access_cat" || f == "access_join" ? TValueKind::Text : f == "access_mod" || f == "access_intdiv" ? TValueKind::Number : TValueKind::Exact);
        Node.Texts = Node.Kind == TValueKind::Text;
        Node.Numeric = Node.Kind == TValueKind::Exact;
      } else {
        const bool concatenation = FTokens[at].Bytes == "|";
        MakeValue(Node);
        Node.Text += Original(i, at + op.Length);
        Node.Text += right.Lead;
        AppendValue(Node.Text, right);
        Valued(Node, concatenation ? TValueKind::Text : TValueKind::Unknown);
        Node.Texts = concatenation;
      }
      Node.Between = between;
      i = k;
    }
  }

  // Access's Not, And, Or, Xor, Eqv and Imp are bitwise on whole numbers, -1 and 0 for truth values:
  // SQLite's AND, OR and NOT where both sides are truth values (or where only the truth counts and
  // SQLite's gives the same), else Access's operation in the copy.
  void Logic(TNode& Node, std::string_view Op, const std::string& Written, TNode& Right) {
    const bool both = Node.Boolean && Right.Boolean, andOr = Op == "and" || Op == "or";
    // x And y is true where both are, when one of them is -1, 0 or Null; x Or y where either is.
    const bool truthOfSqlite = both || (andOr && (Op == "or" || Node.Boolean || Right.Boolean));
    TText truth;
    if (truthOfSqlite) {
      if (both) {
        truth = std::move(Node.Truth);
      } else if (Node.Boolean) {
        // Its truth and its value are both wanted: one copy, once in a chain (after it the two are
        // kept apart).
        truth = Node.Truth;
        MakeValue(Node);
      } else if (Node.Truth.Empty()) {
        truth = Node.Text;
      } else {
        truth = std::move(Node.Truth);
      }
      if (andOr) {
        truth += Written;
        truth += Right.Lead;
        AppendTruth(truth, Right);
      } else {
        truth.Before("((");
        truth += Op == "imp" ? ")) OR (" : Op == "xor" ? ") <> (" : ") = (";
        AppendTruth(truth, Right);
        truth += "))";
        if (Op == "imp") truth.Before("(NOT ");
      }
    }
    if (both) return Boolean(Node, std::move(truth));
    Call(Node, "access_" + std::string(Op), Right);
    Valued(Node, TValueKind::Number);
    Node.Truth = std::move(truth);
  }

  // A comparison (=, <>, <, >, <=, >=, LIKE, IN, BETWEEN, IS [NOT] NULL ...) after the operand Node,
  // its operator from At to k: -1 or 0 as a value.
  bool Comparison(std::size_t& i, std::size_t At, std::size_t k, std::size_t End, TNode& Node) {
    const TSqlToken& last = FTokens[k - 1];
    int between = Node.Between;
    std::size_t end = k;
    // The right side, parsed before anything of the left is changed: where there is none the
    // operator is no comparison here and is passed on.
    TNode right, low, high;
    std::size_t lowEnd = k, and_ = k;
    if (IsWord(last, "ISNULL") || IsWord(last, "NOTNULL") || IsWord(last, "NULL")) {
    } else if (IsWord(last, "BETWEEN")) {
      if (!Binary(lowEnd, End, low, kJoin)) return false;
      and_ = Skip(lowEnd, End);
      const bool hasAnd = and_ < End && IsWord(FTokens[and_], "AND");
      end = hasAnd ? and_ + 1 : lowEnd;
      if (!hasAnd || !Binary(end, End, high, kJoin)) {
        // No AND or no upper bound: SQLite refuses it. What was read is passed on as it is rewritten,
        // not read again from BETWEEN on: a lower bound holding such a BETWEEN in turn would be read
        // twice at each level, 2^n times in all.
        MakeCompared(Node);
        Node.Text += Original(i, k);
        Node.Text += low.Lead;
        AppendCompared(Node.Text, low);
        Node.Text += Original(lowEnd, end);
        Valued(Node, TValueKind::Unknown);
        i = end;
        return true;
      }
      between = std::max({between, low.Between, high.Between});
    } else {
      // x > ALL (SELECT ...), = ANY, = SOME: Access's, not SQLite's.
      if (const std::size_t q = Skip(k, End), open = Skip(q + 1, End);
          q < End && (IsWord(FTokens[q], "ALL") || IsWord(FTokens[q], "ANY") || IsWord(FTokens[q], "SOME")) && open < End && IsMark(FTokens[open], '(') &&
          Refusal.empty())
        Refusal = "a comparison with ALL, ANY or SOME of a subquery is not supported";
      if (!Binary(end, End, right, kJoin)) return false;
      between = std::max(between, right.Between);
      // Access's Is is Is Null and Is Not Null alone; SQLite's IS compares any two values.
      if (IsWord(FTokens[At], "IS") && (IsWord(last, "FROM") || right.Kind != TValueKind::Null) && Refusal.empty())
        Refusal = "IS is supported only as IS NULL and IS NOT NULL";
    }
    MakeCompared(Node);
    TText truth = std::move(Node.Text);
    if (IsWord(last, "BETWEEN")) {
      const bool negated = k - At > 1;
      // Access takes the bounds either way round: where both are written as numbers or as dates
      // their order is known here, else both orders are tried.
      int order = 2;
      if (!low.Literal.empty() && !high.Literal.empty() && low.DateLiteral == high.DateLiteral) {
        const int c = low.DateLiteral ? low.Literal.compare(high.Literal) : CompareDecimalTexts(low.Literal, high.Literal);
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      if (order == 2 && ++between > kMaxBetween) {
        if (Refusal.empty()) Refusal = "BETWEEN in the bounds of BETWEEN nested more than " + std::to_string(kMaxBetween) + " deep is not supported";
        order = 0;
      }
      if (order == 1) {
        truth += Original(i, k);
        truth += " ";
        AppendCompared(truth, high);
        truth += " AND ";
        AppendCompared(truth, low);
      } else if (order <= 0) {
        truth += Original(i, k);
        truth += low.Lead;
        AppendCompared(truth, low);
        truth += Original(lowEnd, and_ + 1);
        truth += high.Lead;
        AppendCompared(truth, high);
      } else {
        const std::string x = truth.Str();
        TText lo, hi;
        AppendCompared(lo, low);
        AppendCompared(hi, high);
        const std::string a = lo.Str(), b = hi.Str();
        truth.Clear();
        truth += std::string(negated ? "NOT " : "") + "(" + x + " BETWEEN " + a + " AND " + b + " OR " + x + " BETWEEN " + b + " AND " + a + ")";
      }
    } else {
      truth += Original(i, k);
      if (!IsWord(last, "ISNULL") && !IsWord(last, "NOTNULL") && !IsWord(last, "NULL")) {
        truth += right.Lead;
        AppendCompared(truth, right);
        // LIKE's ESCAPE.
        if (const std::size_t e = Skip(end, End); e < End && IsWord(FTokens[e], "ESCAPE") &&
                                                 (IsWord(last, "LIKE") || IsWord(last, "GLOB") || IsWord(last, "MATCH") || IsWord(last, "REGEXP"))) {
          std::size_t n = e + 1;
          TNode escape;
          if (Binary(n, End, escape, kJoin)) {
            truth += Original(end, e + 1);
            truth += escape.Lead;
            AppendCompared(truth, escape);
            end = n;
          }
        }
      }
    }
    Boolean(Node, std::move(truth));
    Node.Between = between;
    i = end;
    return true;
  }

  // Unary signs, then ^: Access's -2^2 is -4.
  bool Unary(std::size_t& i, std::size_t End, TNode& Node) { return Signed(i, End, Node, true); }
  bool Signed(std::size_t& i, std::size_t End, TNode& Node, bool Powers) {
    const std::size_t j = Skip(i, End);
    const bool sign = j < End && (IsMark(FTokens[j], '+') || IsMark(FTokens[j], '~') ||
                                  (IsMark(FTokens[j], '-') && !(j + 1 < End && IsMark(FTokens[j + 1], '>'))));
    if (!sign) return Powers ? Power(i, End, Node) : Primary(i, End, Node);
    const TDeeper deeper(FDepth);
    if (deeper.TooDeep()) return Rest(i, End, Node);
    std::size_t k = j + 1;
    TNode inner;
    if (!Signed(k, End, inner, Powers)) return false;
    const char s = FTokens[j].Bytes[0];
    const std::string literal = inner.Literal;
    const bool dateLiteral = inner.DateLiteral;
    MakeValue(inner);
    Node = std::move(inner);
    if (s == '-') {
      Node.Text.Before("access_neg(");
      Node.Text += ")";
      Valued(Node, TValueKind::Exact);
      Node.Numeric = true;
      if (!literal.empty() && !dateLiteral) Node.Literal = literal[0] == '-' ? literal.substr(1) : "-" + literal;
    } else {
      Node.Text.Before(Node.Lead);
      Node.Text.Before(std::string_view(&FTokens[j].Bytes[0], 1));
      if (s == '~') Valued(Node, TValueKind::Number);
    }
    Node.Lead = Original(i, j);
    i = k;
    return true;
  }
  // Access's ^, left to right (2^3^2 is 64); the exponent may have signs (2^-1).
  bool Power(std::size_t& i, std::size_t End, TNode& Node) {
    if (!Primary(i, End, Node)) return false;
    for (;;) {
      const std::size_t at = Skip(i, End);
      if (!(at < End && IsMark(FTokens[at], '^'))) return true;
      std::size_t k = at + 1;
      TNode right;
      if (!Signed(k, End, right, false)) return true;
      const int between = std::max(Node.Between, right.Between);
      Call(Node, "access_pow", right);
      Valued(Node, TValueKind::Number);
      Node.Between = between;
      i = k;
    }
  }

  // An operand: a number, a name (dotted), a text, a call, a parenthesis, a CASE, EXISTS; nothing
  // (false) where a keyword, a mark or the end stands.
  bool Primary(std::size_t& i, std::size_t End, TNode& Node) {
    const TDeeper deeper(FDepth);
    const std::size_t start = i;
    i = Skip(i, End);
    Node = TNode();
    Node.Lead = Original(start, i);
    if (i >= End) return false;
    if (deeper.TooDeep()) {
      Node.Text += Original(i, End);
      i = End;
      return true;
    }
    const TSqlToken& t = FTokens[i];
    if (IsMark(t, '(')) {
      const std::size_t close = Closing(i, End);
      FLast = &t;
      TSpan inner;
      inner.Neutral = true;
      std::string text = Span(i + 1, close, &inner);
      const std::string_view closing = close < End ? ")" : "";
      if (inner.Single) {
        // One expression: what it is passes through the parentheses.
        Node = std::move(inner.Node);
        for (TText* form : {&Node.Text, &Node.Truth})
          if (!form->Empty()) {
            form->Before(Node.Lead);
            form->Before("(");
            *form += inner.Trail;
            *form += closing;
          }
        Node.Literal.clear();
      } else {
        Node.Text += "(";
        Node.Text += text;
        Node.Text += closing;
        Node.Between = inner.Between;
      }
      Node.Lead = Original(start, i);
      i = std::min(close + 1, End);
      if (close < End) FLast = &FTokens[close];
      return Postfix(i, End, Node);
    }
    if (IsWord(t, "EXISTS")) {
      const std::size_t open = Skip(i + 1, End);
      if (!(open < End && IsMark(FTokens[open], '('))) return false;
      std::size_t k = open;
      TNode select;
      if (!Primary(k, End, select)) return false;
      MakeValue(select);
      TText truth = std::move(select.Text);
      truth.Before(select.Lead);
      truth.Before(t.Bytes);
      const int between = select.Between;
      Node = TNode();
      Node.Lead = Original(start, i);
      Boolean(Node, std::move(truth));
      Node.Between = between;
      i = k;
      return true;
    }
    if (IsWord(t, "CASE")) {
      const std::size_t end = CaseEnd(i, End);
      // CASE x WHEN v: v is a value compared with x, no truth.
      const std::size_t next = Skip(i + 1, end);
      const bool whenValue = FWhenValue;
      FWhenValue = next < end && !IsWord(FTokens[next], "WHEN");
      FLast = &t;
      TSpan inner;
      const std::string text = Span(i + 1, end, &inner);
      FWhenValue = whenValue;
      Node.Text += t.Bytes;
      Node.Text += text;
      if (end < End) Node.Text += FTokens[end].Bytes;
      std::vector<TValueKind> given;
      bool otherwise = false;
      for (const auto& [before, kind] : inner.Items)
        if (before && (IsWord(*before, "THEN") || IsWord(*before, "ELSE"))) {
          given.push_back(kind);
          otherwise = otherwise || IsWord(*before, "ELSE");
        }
      if (!otherwise) given.push_back(TValueKind::Null);
      Valued(Node, Merged(given));
      Node.Numeric = Node.Kind == TValueKind::Exact;
      Node.Texts = Node.Kind == TValueKind::Text;
      Node.Between = inner.Between;
      i = std::min(end + 1, End);
      if (end < End) FLast = &FTokens[end];
      return Postfix(i, End, Node);
    }
    const std::size_t open = Skip(i + 1, End);
    const bool call = t.Kind == TSqlToken::Word && (!IsKeyword(t) || IsFunctionKeyword(t)) && open < End && IsMark(FTokens[open], '(') && !IsNumber(t);
    if (call) {
      const std::size_t close = Closing(open, End);
      FLast = &FTokens[open];
      TSpan arguments;
      const std::string inner = Span(open + 1, close, &arguments);
      Node.Text += FunctionName(t);
      Node.Text += Original(i + 1, open + 1);
      Node.Text += inner;
      if (close < End) Node.Text += ")";
      Node.Between = arguments.Between;
      i = std::min(close + 1, End);
      if (close < End) FLast = &FTokens[close];
      // A window function's result is left as it is: its OVER follows.
      const std::size_t after = Skip(i, End);
      if (!(after < End && (IsWord(FTokens[after], "OVER") || IsWord(FTokens[after], "FILTER")))) {
        std::vector<TValueKind> kinds;
        for (const auto& item : arguments.Items) kinds.push_back(item.second);
        Node.Kind = ResultOf(t, kinds);
        // sum() and avg() answer texts of digits, as do Access's exact functions and Min, Max, Nz
        // and IIf of currency or decimal values; a text function's result compares without case.
        Node.Numeric = Node.Kind == TValueKind::Exact;
        Node.Texts = Node.Kind == TValueKind::Text;
      }
      return Postfix(i, End, Node);
    }
    if (IsKeyword(t) || t.Kind == TSqlToken::Gap) return false;
    if (t.Kind == TSqlToken::Mark && !IsMark(t, '.') && !IsMark(t, '?') && !IsMark(t, ':') && !IsMark(t, '@') && !IsMark(t, '$'))
      return false;
    // Names joined by dots (t.col, t.*), numbers (12.5, .5, 1e-5, 0x1F), x'..' blobs, parameters.
    std::size_t k = i;
    auto glued = [&](std::size_t at) { return at < End && FTokens[at].Kind != TSqlToken::Gap; };
    auto parameter = [](const TSqlToken& u) { return IsMark(u, '?') || IsMark(u, ':') || IsMark(u, '@') || IsMark(u, '$'); };
    for (;;) {
      const TSqlToken& u = FTokens[k++];
      if (!glued(k)) break;
      const TSqlToken& next = FTokens[k];
      const bool number = IsNumber(u);
      if (number && (u.Bytes.back() == 'e' || u.Bytes.back() == 'E') && (IsMark(next, '-') || IsMark(next, '+')) && glued(k + 1) &&
          FTokens[k + 1].Kind == TSqlToken::Word) {
        k += 2;
        break;
      }
      const bool on = IsMark(next, '.') || (IsMark(u, '.') && (next.Kind == TSqlToken::Word || next.Kind == TSqlToken::Name || IsMark(next, '*'))) ||
                      (parameter(u) && next.Kind == TSqlToken::Word) || ((u.Bytes == "x" || u.Bytes == "X") && next.Kind == TSqlToken::Text);
      if (!on) break;
    }
    const std::string text = Original(i, k);
    Node.Text += text;
    // What the operand is: a number or a text written as such, Null, or a column of the copy.
    std::string name;
    if (IsNumber(t) || (IsMark(t, '.') && k > i + 1 && IsNumber(FTokens[i + 1]))) {
      Node.Kind = TValueKind::Number;
      if (ExactOfText(text)) Node.Literal = text;
    } else if (k == i + 1 && t.Kind == TSqlToken::Text) {
      Node.Kind = TValueKind::Text;
      const std::string_view inside = t.Bytes.size() >= 2 ? t.Bytes.substr(1, t.Bytes.size() - 2) : std::string_view();
      if (IsDateText(inside)) Node.Literal = inside, Node.DateLiteral = true;
    } else if (k == i + 1 && IsWord(t, "NULL")) {
      Node.Kind = TValueKind::Null;
    } else if (NameOf(FTokens[k - 1], name)) {
      const auto found = FColumns.find(FoldedName(name));
      if (found != FColumns.end()) Node.Kind = found->second;
    }
    i = k;
    return Postfix(i, End, Node);
  }

  // COLLATE name after an operand.
  bool Postfix(std::size_t& i, std::size_t End, TNode& Node) {
    const std::size_t k = Skip(i, End);
    if (k < End && IsWord(FTokens[k], "COLLATE")) {
      const std::size_t name = Skip(k + 1, End);
      if (name < End) {
        MakeValue(Node);
        Node.Text += Original(i, name + 1);
        Valued(Node, TValueKind::Unknown);
        i = name + 1;
      }
    }
    return true;
  }

  // The tokens from From to To rewritten; a select list's columns keep their names.
  std::string Span(std::size_t From, std::size_t To, TSpan* Result = nullptr) {
    const TDeeper deeper(FDepth);
    if (deeper.TooDeep()) return Original(From, To);
    std::string out;
    bool any = false;  // code passed before
    for (std::size_t i = From; i < To;) {
      if (IsWord(FTokens[i], "SELECT")) {
        any = true;
        if (FSelects >= kMaxSelects) return out + Original(i, To);
        ++FSelects;
        out += FTokens[i].Bytes;
        FLast = &FTokens[i];
        i = SelectList(i + 1, To, out);
        --FSelects;
        continue;
      }
      TNode node;
      std::size_t k = i;
      // A text after AS is a name.
      const TSqlToken* before = FLast;
      const bool alias = before && IsWord(*before, "AS");
      // Where only truth counts: WHERE, HAVING, ON and the WHEN of a CASE of conditions.
      const bool truth = before && (IsWord(*before, "WHERE") || IsWord(*before, "HAVING") || IsWord(*before, "ON") ||
                                    (IsWord(*before, "WHEN") && !FWhenValue));
      if (!alias && Binary(k, To, node, kImp) && k > i) {
        if (Result) {
          Result->Items.emplace_back(before, node.Kind);
          Result->Between = std::max(Result->Between, node.Between);
          if (Result->Neutral && !any && Skip(k, To) == To) {
            Result->Single = true;
            Result->Trail = Original(k, To);
            Result->Node = std::move(node);
            return std::string();
          }
        }
        out += node.Lead;
        TText text;
        if (truth) AppendTruth(text, node);
        else AppendCompared(text, node);
        text.AppendTo(out);
        FLastKind = node.Texts ? 'T' : '?';
        Passed(i, k);
        any = true;
        i = k;
        continue;
      }
      // What no operand starts: passed on, and the next token tried.
      k = Skip(i, To);
      out += Original(i, std::min(k + 1, To));
      if (k < To) {
        FLast = &FTokens[k];
        any = true;
      }
      FLastKind = '?';
      i = std::min(k + 1, To);
    }
    return out;
  }

  // A select list from From: its columns rewritten, each of the first select list that changed and
  // has no name of its own named by its text as written (the grid's titles). Returns where the
  // list ends.
  std::size_t SelectList(std::size_t From, std::size_t To, std::string& Out) {
    std::size_t i = From;
    if (const std::size_t k = Skip(i, To); k < To && IsWord(FTokens[k], "DISTINCTROW") && Refusal.empty())
      Refusal = "DISTINCTROW is not supported";
    // DISTINCT, ALL and Access's TOP n [PERCENT] stay as they are.
    for (std::size_t k = Skip(i, To); k < To && (IsWord(FTokens[k], "DISTINCT") || IsWord(FTokens[k], "ALL")); k = Skip(i, To))
      i = k + 1;
    if (const std::size_t k = Skip(i, To); k < To && IsWord(FTokens[k], "TOP")) {
      i = Skip(k + 1, To) + 1;
      if (const std::size_t p = Skip(i, To); p < To && IsWord(FTokens[p], "PERCENT")) i = p + 1;
    }
    Out += Original(From, std::min(i, To));
    static const char* const kEnds[] = {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "INTERSECT", "EXCEPT", "WINDOW"};
    for (std::size_t start = i; start < To;) {
      std::size_t end = start;
      for (; end < To; ++end) {
        const TSqlToken& t = FTokens[end];
        if (IsMark(t, '(')) {
          // Past the whole parenthesis at once.
          const std::size_t close = Closing(end, To);
          if (close >= To) {
            end = To;
            break;
          }
          end = close;
        } else if (IsMark(t, ')')) {
          break;
        } else if (IsMark(t, ',') || IsMark(t, ';')) {
          break;
        } else if (std::any_of(std::begin(kEnds), std::end(kEnds), [&](const char* w) { return IsWord(t, w); })) {
          break;
        }
      }
      // The name a column gives itself (AS name, or a name after it) is passed on as it is.
      std::size_t expressionEnd = end;
      const bool named = Named(start, end);
      std::size_t nameAt = end;
      if (named) {
        std::vector<std::size_t> at;
        for (std::size_t k = start; k < end; ++k)
          if (FTokens[k].Kind != TSqlToken::Gap) at.push_back(k);
        nameAt = at.back();
        expressionEnd = IsWord(FTokens[at[at.size() - 2]], "AS") ? at[at.size() - 2] : at.back();
      }
      FLastKind = '?';
      TSpan column;
      std::string rewritten = Span(start, expressionEnd, &column) + Original(expressionEnd, end);
      if (named && column.Items.size() == 1) {
        std::string name;
        if (NameOf(FTokens[nameAt], name)) Aliases[FoldedName(name)].push_back(column.Items[0].second);
      }
      // A column that is a text as written keeps letter case out of DISTINCT and UNION; elsewhere
      // a text compares as what it meets compares (a column's collation, a number's).
      std::vector<std::size_t> code;
      for (std::size_t k = start; k < expressionEnd; ++k)
        if (FTokens[k].Kind != TSqlToken::Gap) code.push_back(k);
      const std::string_view literal = code.size() == 1 && FTokens[code[0]].Kind == TSqlToken::Text ? FTokens[code[0]].Bytes : std::string_view();
      if (literal.size() >= 2 && !IsDateText(literal.substr(1, literal.size() - 2))) {
        rewritten = Original(start, code[0]) + "(" + std::string(FTokens[code[0]].Bytes) + " COLLATE ACCESS)" + Original(code[0] + 1, end);
        FLastKind = 'T';
      }
      if (FSelects == 1 && !FListed) {
        bool star = false;
        for (std::size_t k = start; k < expressionEnd; ++k) star = star || IsMark(FTokens[k], '*');
        if (star) FStar = true;
        TextColumns.push_back(FLastKind == 'T');
      }
      Out += rewritten;
      // Only the outermost select's titles are shown: a select nested n deep would repeat its text n
      // times in names nobody sees.
      if (FSelects == 1 && !named && !IsWritten(rewritten, start, end)) {
        std::size_t a = start, b = end;
        while (a < b && FTokens[a].Kind == TSqlToken::Gap) ++a;
        while (b > a && FTokens[b - 1].Kind == TSqlToken::Gap) --b;
        Out += " AS " + QuotedName(Written(a, b));
      }
      if (end >= To || !IsMark(FTokens[end], ',')) return ListEnd(end);
      Out += ",";
      FLast = &FTokens[end];
      start = end + 1;
    }
    return ListEnd(To);
  }
  std::size_t ListEnd(std::size_t At) {
    if (FSelects == 1 && !FListed) {
      FListed = true;
      if (FStar) TextColumns.clear();
    }
    return At;
  }

  // Whether a column of a select list ends in a name of its own (AS name, or a bare name after its
  // expression).
  bool Named(std::size_t From, std::size_t To) const {
    std::vector<std::size_t> at;
    for (std::size_t i = From; i < To; ++i)
      if (FTokens[i].Kind != TSqlToken::Gap) at.push_back(i);
    if (at.size() < 2) return false;
    const TSqlToken& last = FTokens[at.back()];
    const TSqlToken& before = FTokens[at[at.size() - 2]];
    if (IsWord(before, "AS")) return true;
    // Access's word operators are no operands.
    auto wordOperator = [](const TSqlToken& t) { return IsWord(t, "MOD") || IsWord(t, "XOR") || IsWord(t, "EQV") || IsWord(t, "IMP"); };
    const bool name = (last.Kind == TSqlToken::Word && !IsKeyword(last) && !IsNumber(last)) || last.Kind == TSqlToken::Name || last.Kind == TSqlToken::Text;
    const bool operand = (before.Kind == TSqlToken::Word && !IsKeyword(before) && !wordOperator(before)) || before.Kind == TSqlToken::Name ||
                         before.Kind == TSqlToken::Text || IsMark(before, ')');
    return name && operand && at.back() == at[at.size() - 2] + 1 + (FTokens[at.back() - 1].Kind == TSqlToken::Gap ? 1 : 0) &&
           FTokens[at.back() - 1].Kind == TSqlToken::Gap;
  }

  std::vector<TSqlToken> FWritten;  // the query's tokens as written
  std::vector<TSqlToken> FTokens;   // as rewritten ("..." texts in '...')
  std::deque<std::string> FOwned;   // the texts of rewritten tokens
  const TColumnKinds& FColumns;
  std::vector<std::size_t> FClosing;  // of each "(": its ")", or the end
  const TSqlToken* FLast = nullptr;   // the last token of code passed
  char FLastKind = '?';               // of the last expression rewritten: T a text made here, ? other
  bool FWhenValue = false;  // in a CASE x WHEN v
  bool FListed = false, FStar = false;
  int FDepth = 0;    // of Primary, Span and signs, at work
  int FSelects = 0;  // select lists at work
};

}  // namespace

std::vector<TSqlPiece> SqlPieces(std::string_view Sql) {
  std::vector<TSqlPiece> pieces;
  std::size_t code = 0;  // where the current code piece began
  auto piece = [&](TSqlPiece::TKind kind, std::size_t start, std::size_t end) {
    if (start > code) pieces.push_back({TSqlPiece::Code, Sql.substr(code, start - code)});
    pieces.push_back({kind, Sql.substr(start, end - start)});
    code = end;
  };
  for (std::size_t i = 0; i < Sql.size();) {
    const char c = Sql[i];
    std::size_t end = std::string_view::npos;
    if (c == '\'' || c == '"' || c == '`') {
      // The quote doubled stands for itself.
      for (end = i + 1; end < Sql.size(); ++end)
        if (Sql[end] == c && (end + 1 == Sql.size() || Sql[end + 1] != c)) break;
        else if (Sql[end] == c) ++end;
      end = std::min(end + 1, Sql.size());
      piece(c == '\'' ? TSqlPiece::Text : TSqlPiece::Name, i, end);
    } else if (c == '[') {
      end = Sql.find(']', i + 1);
      end = end == std::string_view::npos ? Sql.size() : end + 1;
      piece(TSqlPiece::Name, i, end);
    } else if (Sql.compare(i, 2, "--") == 0) {
      end = Sql.find('\n', i);
      end = end == std::string_view::npos ? Sql.size() : end;
      piece(TSqlPiece::Comment, i, end);
    } else if (Sql.compare(i, 2, "/*") == 0) {
      end = Sql.find("*/", i + 2);
      end = end == std::string_view::npos ? Sql.size() : end + 2;
      piece(TSqlPiece::Comment, i, end);
    } else {
      ++i;
      continue;
    }
    i = end;
  }
  if (code < Sql.size()) pieces.push_back({TSqlPiece::Code, Sql.substr(code)});
  return pieces;
}

std::vector<TSqlToken> SqlTokens(std::string_view Sql) {
  std::vector<TSqlToken> tokens;
  for (const TSqlPiece& p : SqlPieces(Sql)) {
    if (p.Kind != TSqlPiece::Code) {
      tokens.push_back({p.Kind == TSqlPiece::Comment ? TSqlToken::Gap : p.Kind == TSqlPiece::Text ? TSqlToken::Text : TSqlToken::Name,
                        p.Bytes});
      continue;
    }
    for (std::size_t i = 0; i < p.Bytes.size();) {
      std::size_t end = i + 1;
      TSqlToken::TKind kind = TSqlToken::Mark;
      if (IsWordChar(p.Bytes[i])) {
        kind = TSqlToken::Word;
        while (end < p.Bytes.size() && IsWordChar(p.Bytes[end])) ++end;
      } else if (std::isspace(static_cast<unsigned char>(p.Bytes[i]))) {
        kind = TSqlToken::Gap;
        while (end < p.Bytes.size() && std::isspace(static_cast<unsigned char>(p.Bytes[end]))) ++end;
      }
      tokens.push_back({kind, p.Bytes.substr(i, end - i)});
      i = end;
    }
  }
  return tokens;
}

bool NameOf(const TSqlToken& Token, std::string& Name) {
  if (Token.Kind == TSqlToken::Word) {
    Name = Token.Bytes;
    return true;
  }
  if (Token.Kind != TSqlToken::Name) return false;
  const std::string_view b = Token.Bytes;
  const char open = b.front(), close = open == '[' ? ']' : open;
  const std::size_t closed = b.size() >= 2 && b.back() == close ? 1 : 0;
  const std::string_view inside = b.substr(1, b.size() - 1 - closed);
  Name.clear();
  for (std::size_t i = 0; i < inside.size(); ++i) {
    Name += inside[i];
    if (open != '[' && inside[i] == close && i + 1 < inside.size() && inside[i + 1] == close) ++i;
  }
  return true;
}

std::string QuotedName(std::string_view Name) {
  std::string q = "\"";
  for (char c : Name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

bool IsWord(const TSqlToken& Token, std::string_view Word) {
  if (Token.Kind != TSqlToken::Word || Token.Bytes.size() != Word.size()) return false;
  for (std::size_t i = 0; i < Word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(Token.Bytes[i])) != Word[i]) return false;
  return true;
}


TAccessQuery AccessQuery(const std::string& Sql, const TColumnKinds& Columns) {
  TColumnKinds kinds = Columns;
  TAccessQuery out;
  for (int pass = 0; pass < 2; ++pass) {
    TRewrite rewrite(Sql, kinds);
    out.Sql = rewrite.Run();
    out.TextColumns = std::move(rewrite.TextColumns);
    out.Refusal = std::move(rewrite.Refusal);
    // A name a select list gives a column (a derived table's, one ORDER BY names) is what its values
    // are, where that is one thing and no column of the copy bears the name otherwise: once more
    // with those names known.
    bool more = false;
    for (const auto& [name, given] : rewrite.Aliases) {
      TValueKind k = Merged(given);
      if (const auto column = Columns.find(name); column != Columns.end() && column->second != k) k = TValueKind::Unknown;
      const auto found = kinds.find(name);
      if (k != (found == kinds.end() ? TValueKind::Unknown : found->second)) {
        kinds[name] = k;
        more = true;
      }
    }
    if (!more) break;
  }
  return out;
}

std::string AccessConstants(const std::string& Sql, const std::set<std::string>& Names) {
  const std::vector<TSqlToken> tokens = SqlTokens(Sql);
  std::string out;
  const TSqlToken* before = nullptr;  // the last token that is no gap
  for (const TSqlToken& t : tokens) {
    std::string value;
    if (t.Kind == TSqlToken::Word && !(before && (IsMark(*before, '.') || IsWord(*before, "AS"))) && !Names.count(FoldedName(t.Bytes))) {
      if (IsWord(t, "YES") || IsWord(t, "TRUE")) value = "-1";
      else if (IsWord(t, "NO") || IsWord(t, "FALSE") || IsWord(t, "OFF")) value = "0";
      else if (IsWord(t, "ON") && before &&
               ((before->Kind == TSqlToken::Mark && std::string_view("=<>!(,").find(before->Bytes[0]) != std::string_view::npos) ||
                IsWord(*before, "IS") || IsWord(*before, "NOT") || IsWord(*before, "WHEN") || IsWord(*before, "THEN") ||
                IsWord(*before, "ELSE")))
        value = "-1";
    }
    out += value.empty() ? std::string(t.Bytes) : value;
    if (t.Kind != TSqlToken::Gap) before = &t;
  }
  return out;
}

}  // namespace office
