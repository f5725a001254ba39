// The text of a database query in pieces, and Access's arithmetic and constants in it (MdbQueryText.h).
#include "widgets/gridservices/MdbQueryText.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/StrUtils.h"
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

// What a function gives, for how its result compares: Exact (the texts of exact numbers, compared as
// numbers), Text (a text it makes: compared without letter case), or Number (anything else: what
// it gives keeps the collation of no text, as a name that is no function's does, a common table's).
enum class TResult { Number, Exact, Text };
TResult ResultOf(const TSqlToken& t) {
  static const std::set<std::string, std::less<>> texts = {
      "TRIM", "LTRIM", "RTRIM", "UCASE", "LCASE", "UPPER", "LOWER", "LEFT", "RIGHT", "MID", "REPLACE", "FORMAT", "STR", "CSTR", "CHR",
      "CHRW", "SPACE", "STRING", "STRREVERSE", "STRCONV", "HEX", "OCT", "SUBSTR", "SUBSTRING", "PRINTF", "CHAR", "QUOTE", "GROUP_CONCAT",
      "STRING_AGG", "CONCAT", "CONCAT_WS", "CAST", "MONTHNAME", "WEEKDAYNAME"};
  static const std::set<std::string, std::less<>> exact = {"SUM", "AVG", "ROUND", "INT", "FIX", "ABS", "CCUR", "CDEC", "VAL", "CDBL", "CSNG"};
  const std::string name = UpperCase(t.Bytes);
  return texts.count(name) ? TResult::Text : exact.count(name) ? TResult::Exact : TResult::Number;
}

bool IsMark(const TSqlToken& t, char c) { return t.Kind == TSqlToken::Mark && t.Bytes.size() == 1 && t.Bytes[0] == c; }

// The arithmetic rewrite over a query's tokens: a recursive descent over SQLite's levels from the
// unary signs to + and -; whatever is no operand or operator is passed on as it is.
class TArithmetic {
 public:
  explicit TArithmetic(const std::string& Sql) : FTokens(SqlTokens(Sql)), FClosing(FTokens.size(), FTokens.size()) {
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

 private:
  // Operands and spans nested deeper than this are passed on as they are, to the end of the span
  // they stand in (one copy, not tried again token by token): past what SQLite's parser takes (94
  // parentheses or signs, 18 CASEs or subqueries; an operand in parentheses is two levels here,
  // some 190 in all), and far short of what the stack holds (2,000 "(" ran past it with the address
  // sanitizer). Each level copies what it holds: the work grows with the depth times the text.
  static constexpr int kMaxDepth = 250;
  // A select list names each rewritten column by its text, so a select nested n deep in another's
  // column repeats its text n times. SQLite's parser takes some 17 selects nested; what stands
  // deeper than this is passed on as it is, to be refused there.
  static constexpr int kMaxSelects = 20;
  struct TDeeper {
    explicit TDeeper(int& Depth) : FDepth(++Depth) {}
    ~TDeeper() { --FDepth; }
    bool TooDeep() const { return FDepth > kMaxDepth; }
    int& FDepth;
  };

  // An operand or an operation: the blanks before it, its text, and whether it was rewritten.
  struct TNode {
    std::string Lead, Text;
    bool Changed = false;
    bool Numeric = false;  // the exact arithmetic's result, a text of digits: compared as a number
    bool Texts = false;    // a text made here (a literal, a function's, a join): compared without case
  };

  std::size_t Skip(std::size_t i, std::size_t End) const {
    while (i < End && FTokens[i].Kind == TSqlToken::Gap) ++i;
    return i;
  }
  std::string Original(std::size_t From, std::size_t To) const {
    std::string s;
    for (std::size_t i = From; i < To; ++i) s += FTokens[i].Bytes;
    return s;
  }
  // Whether Text is the tokens from From to To as written, without a copy of them: a span nested
  // n deep is compared at each of its n levels.
  bool IsOriginal(std::string_view Text, std::size_t From, std::size_t To) const {
    for (std::size_t i = From; i < To; ++i) {
      const std::string_view t = FTokens[i].Bytes;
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

  // The operator at i of those given ("||", "->>", "->", "*", ...): its length in tokens, 0 for none.
  std::size_t Operator(std::size_t i, std::size_t End, std::initializer_list<std::string_view> Ops) const {
    for (std::string_view op : Ops) {
      std::size_t k = 0;
      while (k < op.size() && i + k < End && IsMark(FTokens[i + k], op[k])) ++k;
      if (k == op.size()) {
        // "-" is no minus where ">" follows it ("->"); "|" no operator of its own.
        if (op == "-" && i + 1 < End && IsMark(FTokens[i + 1], '>')) continue;
        return k;
      }
    }
    return 0;
  }

  // An operand: a number, a name (dotted), a text, a call, a parenthesis, a CASE; nothing (false)
  // where a keyword, a mark or the end stands.
  bool Primary(std::size_t& i, std::size_t End, TNode& Node) {
    const TDeeper deeper(FDepth);
    const std::size_t start = i;
    i = Skip(i, End);
    Node.Lead = Original(start, i);
    if (i >= End) return false;
    if (deeper.TooDeep()) {
      Node.Text = Original(i, End);
      i = End;
      return true;
    }
    const TSqlToken& t = FTokens[i];
    // Unary signs bind tightest.
    if (IsMark(t, '-') || IsMark(t, '+') || IsMark(t, '~')) {
      if (Operator(i, End, {"-"}) == 0 && IsMark(t, '-')) return false;
      std::size_t k = i + 1;
      TNode inner;
      if (!Primary(k, End, inner)) return false;
      if (IsMark(t, '-')) {
        Node.Text = "access_neg(" + inner.Text + ")";
        Node.Changed = Node.Numeric = true;
        Node.Texts = false;
      } else {
        Node.Text = std::string(t.Bytes) + inner.Lead + inner.Text;
        Node.Changed = inner.Changed;
        Node.Numeric = inner.Numeric;
      }
      i = k;
      return true;
    }
    if (IsMark(t, '(')) {
      const std::size_t close = Closing(i, End);
      const std::string inner = Span(i + 1, close);
      Node.Changed = !IsOriginal(inner, i + 1, close);
      Node.Text = "(" + inner + (close < End ? ")" : "");
      i = std::min(close + 1, End);
      return Postfix(i, End, Node);
    }
    if (IsWord(t, "CASE")) {
      const std::size_t end = CaseEnd(i, End);
      const std::string inner = Span(i + 1, end);
      Node.Changed = !IsOriginal(inner, i + 1, end);
      Node.Text = std::string(t.Bytes) + inner + (end < End ? std::string(FTokens[end].Bytes) : "");
      i = std::min(end + 1, End);
      return Postfix(i, End, Node);
    }
    const std::size_t open = Skip(i + 1, End);
    const bool call = t.Kind == TSqlToken::Word && (!IsKeyword(t) || IsFunctionKeyword(t)) && open < End && IsMark(FTokens[open], '(') &&
                      !(t.Bytes[0] >= '0' && t.Bytes[0] <= '9');
    if (call) {
      const std::size_t close = Closing(open, End);
      const std::string inner = Span(open + 1, close);
      const std::string_view name = FunctionName(t);
      Node.Changed = !IsOriginal(inner, open + 1, close) || name != t.Bytes;
      Node.Text = std::string(name) + Original(i + 1, open + 1) + inner + (close < End ? ")" : "");
      i = std::min(close + 1, End);
      // sum() and avg() answer texts of digits too, as do Access's exact functions; a text
      // function's result compares without letter case. Not so a window function, whose OVER
      // follows.
      const std::size_t after = Skip(i, End);
      if (!(after < End && (IsWord(FTokens[after], "OVER") || IsWord(FTokens[after], "FILTER")))) {
        const TResult result = ResultOf(t);
        Node.Numeric = result == TResult::Exact;
        Node.Texts = result == TResult::Text;
        Node.Changed = Node.Changed || Node.Numeric;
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
      const bool number = u.Kind == TSqlToken::Word && u.Bytes[0] >= '0' && u.Bytes[0] <= '9';
      if (number && (u.Bytes.back() == 'e' || u.Bytes.back() == 'E') && (IsMark(next, '-') || IsMark(next, '+')) && glued(k + 1) &&
          FTokens[k + 1].Kind == TSqlToken::Word) {
        k += 2;
        break;
      }
      const bool on = IsMark(next, '.') || (IsMark(u, '.') && (next.Kind == TSqlToken::Word || next.Kind == TSqlToken::Name || IsMark(next, '*'))) ||
                      (parameter(u) && next.Kind == TSqlToken::Word) || ((u.Bytes == "x" || u.Bytes == "X") && next.Kind == TSqlToken::Text);
      if (!on) break;
    }
    Node.Text = Original(i, k);
    i = k;
    return Postfix(i, End, Node);
  }

  // COLLATE name after an operand.
  bool Postfix(std::size_t& i, std::size_t End, TNode& Node) {
    const std::size_t k = Skip(i, End);
    if (k < End && IsWord(FTokens[k], "COLLATE")) {
      const std::size_t name = Skip(k + 1, End);
      if (name < End) {
        Node.Text += Original(i, name + 1);
        Node.Numeric = Node.Texts = false;
        i = name + 1;
      }
    }
    return true;
  }

  // Operands joined at one level: Next parses the level above, Ops are this level's operators,
  // Rewritten the functions of those rewritten ("" keeps an operator as it is).
  template <typename TNext>
  bool Level(std::size_t& i, std::size_t End, TNode& Node, TNext Next, std::initializer_list<std::pair<std::string_view, const char*>> Ops) {
    if (!(this->*Next)(i, End, Node)) return false;
    for (;;) {
      const std::size_t at = Skip(i, End);
      std::size_t length = 0;
      const char* function = nullptr;
      for (const auto& [op, f] : Ops)
        if ((length = Operator(at, End, {op})) != 0) {
          function = f;
          break;
        }
      if (length == 0) return true;
      std::size_t k = at + length;
      TNode right;
      if (!(this->*Next)(k, End, right)) return true;
      if (*function) {
        Node.Text = std::string(function) + "(" + Node.Text + ", " + right.Text + ")";
        Node.Changed = true;
        // Access's & joins texts; the others are the exact arithmetic's.
        Node.Texts = std::string_view(function) == "access_cat";
        Node.Numeric = !Node.Texts;
      } else {
        Node.Text += Original(i, at + length) + right.Lead + right.Text;
        Node.Changed = Node.Changed || right.Changed;
        Node.Numeric = false;
        Node.Texts = Operator(at, End, {"||"}) != 0;
      }
      i = k;
    }
  }
  bool Concatenation(std::size_t& i, std::size_t End, TNode& Node) {
    return Level(i, End, Node, &TArithmetic::Primary, {{"||", ""}, {"->>", ""}, {"->", ""}});
  }
  bool Product(std::size_t& i, std::size_t End, TNode& Node) {
    return Level(i, End, Node, &TArithmetic::Concatenation, {{"*", "access_mul"}, {"/", "access_div"}, {"%", ""}});
  }
  bool Sum(std::size_t& i, std::size_t End, TNode& Node) {
    return Level(i, End, Node, &TArithmetic::Product, {{"+", "access_add"}, {"-", "access_sub"}});
  }
  // Access's &, below + and - as in Access (and where SQLite's bitwise & stands).
  bool Joined(std::size_t& i, std::size_t End, TNode& Node) { return Level(i, End, Node, &TArithmetic::Sum, {{"&", "access_cat"}}); }

  // The tokens from From to To with their arithmetic rewritten; a select list's columns keep their names.
  std::string Span(std::size_t From, std::size_t To) {
    const TDeeper deeper(FDepth);
    if (deeper.TooDeep()) return Original(From, To);
    std::string out;
    for (std::size_t i = From; i < To;) {
      if (IsWord(FTokens[i], "SELECT")) {
        if (FSelects >= kMaxSelects) return out + Original(i, To);
        ++FSelects;
        out += FTokens[i].Bytes;
        i = SelectList(i + 1, To, out);
        --FSelects;
        continue;
      }
      TNode node;
      std::size_t k = i;
      // A text after AS is a name.
      const bool alias = FLast && IsWord(*FLast, "AS");
      if (!alias && Joined(k, To, node) && k > i) {
        out += node.Lead + (node.Numeric ? "(CAST(" + node.Text + " AS DECIMAL TEXT) COLLATE DECIMAL)"
                            : node.Texts ? "(" + node.Text + " COLLATE ACCESS)"
                                         : node.Text);
        FLastKind = node.Numeric ? 'N' : node.Texts ? 'T' : '?';
        for (std::size_t j = i; j < k; ++j)
          if (FTokens[j].Kind != TSqlToken::Gap) FLast = &FTokens[j];
        i = k;
        continue;
      }
      // What no operand starts: passed on, and the next token tried.
      k = Skip(i, To);
      out += Original(i, std::min(k + 1, To));
      if (k < To) FLast = &FTokens[k];
      FLastKind = '?';
      i = std::min(k + 1, To);
    }
    return out;
  }

  // A select list from From: its columns rewritten, each that changed and has no name of its own
  // named by its text as written. Returns where the list ends.
  std::size_t SelectList(std::size_t From, std::size_t To, std::string& Out) {
    std::size_t i = From;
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
      int depth = 0;
      for (; end < To; ++end) {
        const TSqlToken& t = FTokens[end];
        if (IsMark(t, '(')) ++depth;
        else if (IsMark(t, ')') && --depth < 0) break;
        else if (depth == 0 && (IsMark(t, ',') || IsMark(t, ';'))) break;
        else if (depth == 0 && std::any_of(std::begin(kEnds), std::end(kEnds), [&](const char* w) { return IsWord(t, w); })) break;
      }
      // The name a column gives itself (AS name, or a name after it) is passed on as it is.
      std::size_t expressionEnd = end;
      const bool named = Named(start, end);
      if (named) {
        std::vector<std::size_t> at;
        for (std::size_t k = start; k < end; ++k)
          if (FTokens[k].Kind != TSqlToken::Gap) at.push_back(k);
        expressionEnd = IsWord(FTokens[at[at.size() - 2]], "AS") ? at[at.size() - 2] : at.back();
      }
      FLastKind = '?';
      std::string rewritten = Span(start, expressionEnd) + Original(expressionEnd, end);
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
      if (!IsOriginal(rewritten, start, end) && !named) {
        std::size_t a = start, b = end;
        while (a < b && FTokens[a].Kind == TSqlToken::Gap) ++a;
        while (b > a && FTokens[b - 1].Kind == TSqlToken::Gap) --b;
        Out += " AS " + QuotedName(Original(a, b));
      }
      if (end >= To || !IsMark(FTokens[end], ',')) return ListEnd(end);
      Out += ",";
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
    const bool name = (last.Kind == TSqlToken::Word && !IsKeyword(last)) || last.Kind == TSqlToken::Name || last.Kind == TSqlToken::Text;
    const bool operand = (before.Kind == TSqlToken::Word && !IsKeyword(before)) || before.Kind == TSqlToken::Name ||
                         before.Kind == TSqlToken::Text || IsMark(before, ')');
    return name && operand && at.back() == at[at.size() - 2] + 1 + (FTokens[at.back() - 1].Kind == TSqlToken::Gap ? 1 : 0) &&
           FTokens[at.back() - 1].Kind == TSqlToken::Gap;
  }

  std::vector<TSqlToken> FTokens;
  std::vector<std::size_t> FClosing;  // of each "(": its ")", or the end
  const TSqlToken* FLast = nullptr;   // the last token of code passed
  char FLastKind = '?';               // of the last expression rewritten: T a text, N exact, ? other
 public:
  // Of each column of the first select list: whether it is a text made here; empty where the list
  // holds a * (its columns are not known here).
  std::vector<bool> TextColumns;
 private:
  bool FListed = false, FStar = false;
  int FDepth = 0;  // of Primary and Span, at work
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

std::string AccessArithmetic(const std::string& Sql, std::vector<bool>* TextColumns) {
  TArithmetic rewrite(Sql);
  std::string out = rewrite.Run();
  if (TextColumns) *TextColumns = rewrite.TextColumns;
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
