/*
 * Turns a resource script and its includes into one stream of macro-expanded tokens, produced on
 * demand. Next takes what Peek finds; Peek refills an empty queue through ReadLine, which strips
 * comments, carries out directives and tokenizes one ordinary line, then expands the front token
 * until no macro applies. Open files form a stack with the one being read on top; each keeps its
 * own conditionals and block-comment state, while macros and the queue are shared. The script must
 * be the first file given to Open, since that call fixes the directory later includes fall back
 * on.
 */
#include "preprocessor.h"

#include "expression.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <strings.h>
#include <sys/stat.h>

namespace rc {

namespace {

bool IsIdentifierStart(char c)
{
    // The cast matters: the ctype functions are undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // "res/app.rc" gives "res", "/app.rc" gives "/" and a bare "app.rc" gives ".", so a caller can
    // append "/" and a name to the result in each case.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Resolves links and relative parts so that one file reached by two spellings compares equal in
// onceOnly. A path that cannot be resolved is returned unchanged.
std::string Canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Files with a C or C++ extension hold declarations that the resource
// compiler skips: only their directives count.
bool IsHeaderName(const std::string& path)
{
    size_t dot = path.rfind('.');
    // A dot that comes before a slash belongs to a directory: "res.h/script" has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "h" || extension == "hh" || extension == "hpp" || extension == "hxx" ||
           extension == "c" || extension == "cc" || extension == "cpp" || extension == "cxx";
}

// Returns -1 for a character that is not a hexadecimal digit, which Escape uses to find where the
// digits stop.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One escape sequence after a backslash at line[i]; i ends past it.
char Escape(const std::string& line, size_t& i, const Location& where)
{
    // The caller must make sure that i is inside the line; Tokenize tests this before each call.
    char c = line[i++];
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'v': return '\v';
    case '\\': return '\\';
    case '"': return '"';
    case '\'': return '\'';
    case '?': return '?';
    case 'x':
    case 'X': {
        // At most two digits are read, so "\x414" yields 'A' (0x41) followed by an ordinary '4'.
        int value = 0, digits = 0;
        while (digits < 2 && i < line.size() && HexValue(line[i]) >= 0) value = value * 16 + HexValue(line[i++]), ++digits;
        if (!digits) throw CompileError(where, "\\x needs hexadecimal digits");
        return char(value);
    }
    default:
        if (c >= '0' && c <= '7') {
            // The first digit is already consumed, so up to two more follow: "\101" gives 1, then
            // 1*8+0 = 8, then 8*8+1 = 65, which is 'A'.
            int value = c - '0', digits = 1;
            while (digits < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7') value = value * 8 + (line[i++] - '0'), ++digits;
            return char(value);
        }
        return c;  // an unknown escape stands for its character, as the resource compiler reads it
    }
}

// Removes comments from one physical line; block comments may span lines.
std::string StripComments(const std::string& line, bool& inComment)
{
    std::string out;
    // Quote state lasts for one line only, unlike inComment, which the caller keeps between lines.
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inComment) {
            if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                inComment = false;
                ++i;
                out += ' ';
            }
            continue;
        }
        if (quote) {
            out += c;
            // The escaped character is copied along with its backslash, so \" does not end the
            // string and a later // inside it is kept.
            if (c == '\\' && i + 1 < line.size()) out += line[++i];
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            out += c;
            continue;
        }
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            inComment = true;
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

std::string TrimLeft(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i);
}

}  // namespace

// Statement keywords match in any case, whereas macro names are looked up with their exact
// spelling. A quoted string never counts as a word.
bool Token::IsWord(const char* word) const
{
    return kind == TokenKind::Identifier && strcasecmp(text.c_str(), word) == 0;
}

// Appends the tokens of one comment-free line to out without clearing it. No macro is expanded
// here, and the hidden list of each token stays empty, which CountExpansion reads as "written in
// the source".
void Tokenize(const std::string& line, const Location& where, std::vector<Token>& out)
{
    static const char* const kTwoCharacter[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>", "##"};
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token token;
        token.where = where;
        if (c == 'L' && i + 1 < line.size() && line[i + 1] == '"') c = line[++i];  // wide strings read as narrow
        if (IsIdentifierStart(c)) {
            size_t start = i;
            while (i < line.size() && IsIdentifierChar(line[i])) ++i;
            token.kind = TokenKind::Identifier;
            token.text = line.substr(start, i - start);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = i;
            while (i < line.size() && IsIdentifierChar(line[i])) ++i;
            token.kind = TokenKind::Number;
            token.text = line.substr(start, i - start);
            std::string digits = token.text;
            while (!digits.empty() && std::strchr("uUlL", digits.back())) digits.pop_back();
            errno = 0;
            char* end = nullptr;
            // Base 0 lets the prefix decide: "0x10" is 16, "010" is 8 and "10" is 10. Values above
            // the signed 64-bit maximum still parse and wrap when stored, so 0xFFFFFFFFFFFFFFFF
            // becomes -1.
            unsigned long long value = strtoull(digits.c_str(), &end, 0);
            if (digits.empty() || *end || errno == ERANGE)
                throw CompileError(where, "malformed number '" + token.text + "'");
            token.number = int64_t(value);
        } else if (c == '"') {
            token.kind = TokenKind::String;
            ++i;
            for (;;) {
                if (i >= line.size()) throw CompileError(where, "unterminated string");
                char s = line[i++];
                if (s == '"') {
                    if (i < line.size() && line[i] == '"') {  // "" stands for one quote
                        token.value += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                token.value += s == '\\' && i < line.size() ? Escape(line, i, where) : s;
            }
            token.text = "\"" + token.value + "\"";
        } else if (c == '\'') {
            ++i;
            if (i >= line.size()) throw CompileError(where, "unterminated character constant");
            char value = line[i++];
            if (value == '\\' && i < line.size()) value = Escape(line, i, where);
            if (i >= line.size() || line[i] != '\'') throw CompileError(where, "unterminated character constant");
            ++i;
            token.kind = TokenKind::Number;
            // Going through unsigned char keeps the constant between 0 and 255: '\xFF' is 255, not
            // -1, even where char is signed.
            token.number = static_cast<unsigned char>(value);
            token.text = "'" + std::string(1, value) + "'";
        } else {
            token.kind = TokenKind::Punct;
            token.text = std::string(1, c);
            for (const char* two : kTwoCharacter)
                if (i + 1 < line.size() && line[i] == two[0] && line[i + 1] == two[1]) token.text = two;
            // The length of the text chosen above decides the advance, so "<<" is consumed as one
            // token and "<" alone moves by one. Any character that no earlier branch took also
            // ends up here.
            i += token.text.size();
        }
        out.push_back(std::move(token));
    }
}

Preprocessor::Preprocessor(std::vector<std::string> directories)
    : includeDirectories(std::move(directories))
{
    Define("RC_INVOKED", "1");
}

// Replaces an earlier definition of the same name. An empty value gives an empty body, so the name
// expands to nothing but still counts as defined.
void Preprocessor::Define(const std::string& name, const std::string& value)
{
    Macro macro;
    macro.where = Location{"<command line>", 0};
    Tokenize(value, macro.where, macro.body);
    macros[name] = std::move(macro);
}

// Reads the whole file into memory and puts it on top of the stack, so reading goes on there and
// returns to the including file once this one is used up.
void Preprocessor::Open(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw CompileError(Location{path, 0}, "cannot open the file");
    std::stringstream text;
    text << file.rdbuf();
    auto source = std::make_unique<Source>();
    source->path = path;
    source->directory = DirectoryOf(path);
    source->header = IsHeaderName(path);
    std::string line;
    std::istringstream lines(text.str());
    while (std::getline(lines, line)) {
        // Binary mode leaves the carriage return of a CRLF line in place. It has to go, or a
        // directive's trailing backslash would not be the last character and the continuation
        // would be missed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        source->lines.push_back(line);
    }
    // An empty stack means this is the script itself; quoted includes at any depth fall back on
    // its directory.
    if (sources.empty()) scriptDirectory = source->directory;
    bool known = false;
    // A file included several times is listed once, in the order of first opening. Paths are
    // compared as spelled, not in canonical form.
    for (const std::string& seen : files) known = known || seen == path;
    if (!known) files.push_back(path);
    sources.push_back(std::move(source));
}

// Gives the directory of the file that the last taken token came from, not of the file on top of
// the stack, since reading may already have moved on. Before the first token it is the script's
// directory.
std::string Preprocessor::CurrentDirectory() const
{
    return lastDirectory.empty() ? scriptDirectory : lastDirectory;
}

bool Preprocessor::Active(const Source& source) const
{
    // Only the innermost conditional needs a look, because Directive makes a branch active only
    // when the enclosing one is active as well.
    return source.conditionals.empty() || source.conditionals.back().active;
}

// Queues the tokens of the next line that has some and returns true, or returns false when every
// file is used up. Reading stops after one such line so that a #define or #undef further down
// cannot affect tokens still waiting in the queue.
bool Preprocessor::ReadLine()
{
    while (!sources.empty()) {
        Source& source = *sources.back();
        if (source.next >= source.lines.size()) {
            // Conditionals belong to their file: an #if must be closed in the file that opened it,
            // and the error points at the #if rather than at the end of the file.
            if (!source.conditionals.empty())
                throw CompileError(source.conditionals.back().where, "#if without #endif");
            sources.pop_back();
            continue;
        }
        Location where{source.path, int(source.next) + 1};
        lastLine = where;
        // Comments are stripped even from lines that will be skipped, since a block comment opened
        // there may hide directives below it.
        std::string text = StripComments(source.lines[source.next++], source.inComment);
        std::string trimmed = TrimLeft(text);
        if (!trimmed.empty() && trimmed[0] == '#') {
            // Only directives are joined across a trailing backslash. The joined text keeps the
            // location of its first line.
            while (!trimmed.empty() && trimmed.back() == '\\' && source.next < source.lines.size()) {
                trimmed.pop_back();
                trimmed += StripComments(source.lines[source.next++], source.inComment);
            }
            Directive(source, trimmed.substr(1), where);
            continue;
        }
        // Directives were handled above, so headers still supply macros and nested includes, and
        // an #endif inside a skipped region is still seen.
        if (source.header || !Active(source)) continue;
        std::vector<Token> tokens;
        Tokenize(text, where, tokens);
        if (tokens.empty()) continue;
        for (Token& token : tokens) queue.push_back(std::move(token));
        return true;
    }
    return false;
}

void Preprocessor::Directive(Source& source, const std::string& text, const Location& where)
{
    std::string line = TrimLeft(text);
    size_t nameEnd = 0;
    while (nameEnd < line.size() && IsIdentifierChar(line[nameEnd])) ++nameEnd;
    std::string name = line.substr(0, nameEnd);
    std::string rest = TrimLeft(line.substr(nameEnd));
    if (name.empty()) {
        if (rest.empty()) return;  // the null directive
        throw CompileError(where, "malformed directive");
    }

    std::vector<Conditional>& conditionals = source.conditionals;
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        // A conditional inside a skipped region is pushed as well, to keep #endif paired, but its
        // expression is not evaluated and so cannot raise an error.
        Conditional conditional{false, false, Active(source), false, where};
        if (conditional.parentActive) {
            bool value;
            if (name == "if") {
                std::vector<Token> tokens;
                Tokenize(rest, where, tokens);
                value = EvaluateCondition(tokens, where) != 0;
            } else {
                std::vector<Token> tokens;
                Tokenize(rest, where, tokens);
                if (tokens.size() != 1 || tokens[0].kind != TokenKind::Identifier)
                    throw CompileError(where, "#" + name + " needs one name");
                // The count is 1 or 0, so #ifdef compares it with 1 and #ifndef with 0.
                // Function-like macros count as defined too.
                value = macros.count(tokens[0].text) == (name == "ifdef" ? 1u : 0u);
            }
            conditional.active = conditional.taken = value;
        }
        conditionals.push_back(conditional);
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conditionals.empty()) throw CompileError(where, "#" + name + " without #if");
        Conditional& conditional = conditionals.back();
        if (name == "endif") {
            conditionals.pop_back();
            return;
        }
        if (conditional.sawElse) throw CompileError(where, "#" + name + " after #else");
        if (name == "else") {
            conditional.sawElse = true;
            // taken records that a branch of this chain has already been chosen. For "#if 0, #elif
            // 1, #else", the #elif sets it and the #else therefore stays inactive.
            conditional.active = conditional.parentActive && !conditional.taken;
            conditional.taken = true;
            return;
        }
        if (conditional.parentActive && !conditional.taken) {
            std::vector<Token> tokens;
            Tokenize(rest, where, tokens);
            conditional.active = conditional.taken = EvaluateCondition(tokens, where) != 0;
        } else {
            // Once a branch has been taken, or the region is skipped, the expression is not even
            // tokenized.
            conditional.active = false;
        }
        return;
    }
    // The conditional directives above must be followed in skipped regions as well; those below,
    // #error and unknown names included, count only in active text.
    if (!Active(source)) return;

    if (name == "define") {
        size_t end = 0;
        while (end < rest.size() && IsIdentifierChar(rest[end])) ++end;
        if (end == 0 || !IsIdentifierStart(rest[0])) throw CompileError(where, "#define needs a name");
        std::string macroName = rest.substr(0, end);
        Macro macro;
        macro.where = where;
        std::string body = rest.substr(end);
        // Only a parenthesis directly after the name starts a parameter list: "#define A (1)" is
        // an ordinary macro with the body "(1)". Parameters are not kept, because using a
        // function-like macro is an error; it can only be tested for or undefined.
        if (!body.empty() && body[0] == '(') {
            size_t close = body.find(')');
            if (close == std::string::npos) throw CompileError(where, "unterminated macro parameter list");
            macro.functionLike = true;
            body = body.substr(close + 1);
        }
        // The body is stored unexpanded, so names in it take the meaning they have at the point of
        // use: after "#define A B" and then "#define B 5", A gives 5.
        Tokenize(body, where, macro.body);
        macros[macroName] = std::move(macro);
        return;
    }
    if (name == "undef") {
        std::vector<Token> tokens;
        Tokenize(rest, where, tokens);
        if (tokens.size() != 1 || tokens[0].kind != TokenKind::Identifier)
            throw CompileError(where, "#undef needs one name");
        macros.erase(tokens[0].text);
        return;
    }
    if (name == "include") {
        if (!rest.empty() && (rest[0] == '"' || rest[0] == '<')) {
            size_t close = rest.find(rest[0] == '"' ? '"' : '>', 1);
            if (close == std::string::npos) throw CompileError(where, "malformed #include");
            // The name is taken as raw text, so backslashes in it are not escapes here, unlike in
            // the macro form below, which passes through Tokenize.
            Include(where, rest[0] == '<', rest.substr(1, close - 1));
            return;
        }
        std::vector<Token> tokens;
        Tokenize(rest, where, tokens);
        Expand(tokens);
        if (tokens.size() != 1 || tokens[0].kind != TokenKind::String)
            throw CompileError(where, "#include needs a file name");
        Include(where, false, tokens[0].value);
        return;
    }
    if (name == "pragma") {
        // The canonical path is stored because Include looks candidates up the same way.
        if (TrimLeft(rest).rfind("once", 0) == 0) onceOnly.insert(Canonical(source.path));
        return;  // other pragmas (code_page ...) change nothing here
    }
    if (name == "error") throw CompileError(where, "#error " + rest);
    if (name == "line" || name == "warning") return;
    throw CompileError(where, "unknown directive #" + name);
}

// Opens the first candidate that is a regular file. An absolute name is its own only candidate; a
// quoted one is tried beside the including file, beside the script, then in includeDirectories; an
// angled one only in the last.
void Preprocessor::Include(const Location& where, bool angle, const std::string& name)
{
    if (name.empty()) throw CompileError(where, "#include needs a file name");
    std::vector<std::string> candidates;
    if (name[0] == '/') {
        candidates.push_back(name);
    } else {
        if (!angle) {
            candidates.push_back(sources.back()->directory + "/" + name);
            candidates.push_back(scriptDirectory + "/" + name);
        }
        for (const std::string& directory : includeDirectories) candidates.push_back(directory + "/" + name);
    }
    for (const std::string& candidate : candidates) {
        if (!IsRegularFile(candidate)) continue;
        // A file marked once counts as found, so the search ends here rather than going on to a
        // file of the same name in a later directory.
        if (onceOnly.count(Canonical(candidate))) return;
        // The script counts towards the stack, so 100 includes may be open above it. This also
        // stops a file that includes itself without end.
        if (sources.size() > 100) throw CompileError(where, "#include nested too deeply");
        Open(candidate);
        return;
    }
    // A C library header that one of our headers includes: it carries no
    // resource constants.
    if (angle && sources.back()->header) return;
    throw CompileError(where, "cannot find the include file '" + name + "'");
}

// A macro may stand for others to a depth and grow to a number of tokens far
// beyond what any script needs; beyond these, a script (say, each #define
// twice the one before) would take the compiler exponential time and memory.
constexpr size_t kMostMacroNesting = 100;
constexpr int64_t kMostExpansionTokens = 100000;

// Charges one macro use against the budget before its body is copied. Expand passes a local
// budget, while ExpandFront passes queueBudget, which has to survive between calls to Peek.
void Preprocessor::CountExpansion(const Token& use, const Macro& macro, int64_t& budget)
{
    // A name as written starts a new use; the names it expands to belong to it.
    if (use.hidden.empty()) budget = kMostExpansionTokens;
    if (use.hidden.size() >= kMostMacroNesting)
        throw CompileError(use.where, "the macro '" + use.hidden.front() + "' is nested more than " +
                                          std::to_string(kMostMacroNesting) + " deep");
    // With macros that each name the previous one twice, fifteen levels charge 2+4+...+32768 =
    // 65534 tokens and pass; a sixteenth brings the sum to 131070 and is refused.
    budget -= int64_t(macro.body.size());
    if (budget < 0)
        throw CompileError(use.where, "the macro '" + (use.hidden.empty() ? use.text : use.hidden.front()) +
                                          "' expands to more than " + std::to_string(kMostExpansionTokens) +
                                          " tokens");
}

// Expands a whole token list in place, for directives, whose operands never enter the queue. It
// follows the same rules as ExpandFront, so a change to one normally belongs in the other.
void Preprocessor::Expand(std::vector<Token>& tokens)
{
    std::deque<Token> work(tokens.begin(), tokens.end());
    std::vector<Token> out;
    int64_t budget = 0;
    while (!work.empty()) {
        Token token = std::move(work.front());
        work.pop_front();
        auto macro = token.kind == TokenKind::Identifier ? macros.find(token.text) : macros.end();
        bool hidden = false;
        // hidden lists the macros a token came out of, and none of them is expanded again. With
        // "#define A B" and "#define B A", A becomes B, then A, and that last A stays as a plain
        // name.
        for (const std::string& name : token.hidden) hidden = hidden || name == token.text;
        if (macro == macros.end() || hidden) {
            out.push_back(std::move(token));
            continue;
        }
        if (macro->second.functionLike)
            throw CompileError(token.where, "the function-like macro '" + token.text + "' cannot be used here");
        CountExpansion(token, macro->second, budget);
        // Pushing to the front reverses order, so the body is walked backwards. Its tokens are
        // then examined before the rest of the list, which keeps them within the budget of the use
        // they belong to.
        for (auto body = macro->second.body.rbegin(); body != macro->second.body.rend(); ++body) {
            Token copy = *body;
            copy.where = token.where;
            copy.hidden = token.hidden;
            copy.hidden.push_back(token.text);
            work.push_front(std::move(copy));
        }
    }
    tokens = std::move(out);
}

// Resolves defined first, then expands macros, then evaluates. The order matters: with X defined
// as 5, expanding first would turn defined(X) into defined(5), which is malformed.
int64_t Preprocessor::EvaluateCondition(std::vector<Token> tokens, const Location& where)
{
    std::vector<Token> resolved;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Identifier || tokens[i].text != "defined") {
            resolved.push_back(tokens[i]);
            continue;
        }
        bool parenthesised = i + 1 < tokens.size() && tokens[i + 1].Is("(");
        size_t nameAt = i + (parenthesised ? 2 : 1);
        if (nameAt >= tokens.size() || tokens[nameAt].kind != TokenKind::Identifier ||
            (parenthesised && (nameAt + 1 >= tokens.size() || !tokens[nameAt + 1].Is(")"))))
            throw CompileError(where, "malformed defined()");
        Token value;
        value.kind = TokenKind::Number;
        value.number = macros.count(tokens[nameAt].text) ? 1 : 0;
        value.text = value.number ? "1" : "0";
        value.where = where;
        resolved.push_back(value);
        i = nameAt + (parenthesised ? 1 : 0);
    }
    Expand(resolved);
    if (resolved.empty()) throw CompileError(where, "#if needs an expression");
    Token end;
    end.where = where;
    size_t at = 0;
    // The first function looks at the current token and the second takes it. Past the last token
    // both return end and at stays put, so the parser cannot run off the list.
    TokenCursor cursor{[&]() -> const Token& { return at < resolved.size() ? resolved[at] : end; },
                       [&]() -> Token { return at < resolved.size() ? resolved[at++] : end; }};
    int64_t value = ParseExpression(cursor, UnknownNames::AreZero);
    // The parser stops where the expression ends, so leftover tokens, as in "#if 1 2", have to be
    // caught here.
    if (at != resolved.size()) throw CompileError(where, "unexpected '" + resolved[at].text + "' in #if");
    return value;
}

// Replaces a macro name at the front of the queue with its body and returns true, or returns false
// when the front token is final. An empty body may leave the queue empty.
bool Preprocessor::ExpandFront()
{
    Token& front = queue.front();
    if (front.kind != TokenKind::Identifier) return false;
    auto macro = macros.find(front.text);
    if (macro == macros.end()) return false;
    for (const std::string& name : front.hidden)
        if (name == front.text) return false;
    if (macro->second.functionLike)
        throw CompileError(front.where, "the function-like macro '" + front.text + "' cannot be used in a resource script");
    CountExpansion(front, macro->second, queueBudget);
    // The token is moved out before the pop, which destroys the element that front refers to.
    Token use = std::move(front);
    queue.pop_front();
    for (auto body = macro->second.body.rbegin(); body != macro->second.body.rend(); ++body) {
        Token copy = *body;
        // Expanded tokens take the place of use, not of the definition. Next derives lastDirectory
        // from it, so a file name that comes from a macro in a header is still looked for beside
        // the script line that uses it.
        copy.where = use.where;
        copy.hidden = use.hidden;
        copy.hidden.push_back(use.text);
        queue.push_front(std::move(copy));
    }
    return true;
}

// Returns the next fully expanded token without taking it. The reference points into the queue and
// is no longer valid once Next removes that token, so keep a copy if it is needed longer.
const Token& Preprocessor::Peek()
{
    static Token end;
    for (;;) {
        if (queue.empty() && !ReadLine()) {
            end = Token();
            // The end token carries the last line read, so that an error about missing input
            // points there.
            end.where = lastLine;
            return end;
        }
        if (queue.empty()) continue;
        // The loop starts over after each replacement, because the new front may be a macro too,
        // or the queue may now be empty and need another line.
        if (ExpandFront()) continue;
        return queue.front();
    }
}

Token Preprocessor::Next()
{
    // This must be a copy, since the pop destroys the token Peek refers to. The end token is not
    // in the queue, so it is returned again on each further call and leaves lastDirectory as it
    // was.
    Token token = Peek();
    if (token.kind != TokenKind::End) {
        queue.pop_front();
        lastDirectory = DirectoryOf(token.where.file);
    }
    return token;
}

}  // namespace rc
