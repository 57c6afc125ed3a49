// Tokens of a resource script, after the preprocessor: #include, #define,
// #undef, #if/#ifdef/#ifndef/#elif/#else/#endif, #pragma once, #error.
//
// As the Win32 resource compiler does, files included with a C or C++
// extension (.h, .c, ...) contribute only their preprocessor directives: their
// declarations are skipped, their #defines become the script's constants. An
// angle-bracket include that a header makes and that no include directory
// holds (a C library header) is passed over; anything else not found is an
// error. Object-like macros expand anywhere in the script; function-like
// macros may be defined but not used.
#pragma once

#include "model.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;    // as written (identifiers, punctuators, numbers)
    int64_t number = 0;  // Number
    std::string value;   // String, escapes resolved
    Location where;
    std::vector<std::string> hidden;  // macros this token came from, not to expand again

    bool Is(const char* punct) const { return kind == TokenKind::Punct && text == punct; }
    bool IsWord(const char* word) const;  // an identifier, compared without regard to case
};

// Turns one line of text into tokens (no directives, no comments).
void Tokenize(const std::string& line, const Location& where, std::vector<Token>& out);

class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> includeDirectories);

    void Define(const std::string& name, const std::string& value);
    void Open(const std::string& path);

    Token Next();
    const Token& Peek();

    // Every file read so far (the script, its includes), for the depfile.
    const std::vector<std::string>& Files() const { return files; }
    // The directory of the file the last token came from, and of the script.
    std::string CurrentDirectory() const;
    std::string ScriptDirectory() const { return scriptDirectory; }

private:
    struct Macro {
        bool functionLike = false;
        std::vector<Token> body;
        Location where;
    };
    struct Conditional {
        bool active;      // this branch is being read
        bool taken;       // some branch of this #if was taken
        bool parentActive;
        bool sawElse;
        Location where;
    };
    struct Source {
        std::string path;
        std::string directory;
        std::vector<std::string> lines;
        size_t next = 0;
        bool header = false;
        bool inComment = false;
        std::vector<Conditional> conditionals;
    };

    bool ReadLine();  // queues the tokens of the next line; false at the end of all input
    void Directive(Source& source, const std::string& text, const Location& where);
    void Include(const Location& where, bool angle, const std::string& name);
    bool Active(const Source& source) const;
    int64_t EvaluateCondition(std::vector<Token> tokens, const Location& where);
    void Expand(std::vector<Token>& tokens);
    bool ExpandFront();  // expands a macro at the front of the queue; true if it did
    // Checks that expanding `macro` for `use` stays within the bounds on
    // nesting and on the tokens one use of a macro may grow to.
    void CountExpansion(const Token& use, const Macro& macro, int64_t& budget);

    std::vector<std::string> includeDirectories;
    std::map<std::string, Macro> macros;
    std::vector<std::unique_ptr<Source>> sources;
    std::set<std::string> onceOnly;
    std::deque<Token> queue;
    std::vector<std::string> files;
    std::string scriptDirectory;
    std::string lastDirectory;
    Location lastLine;
    int64_t queueBudget = 0;  // tokens the macro use at the front of the queue may still grow by
};

}  // namespace rc
