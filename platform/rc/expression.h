// Integer expressions of resource scripts and #if lines, with C's operators
// and precedence. Casts to the Win32 integer types ((DWORD)x, (WORD)x ...)
// are understood, since constants in headers are often written with them.
#pragma once

#include "preprocessor.h"

#include <cstdint>
#include <functional>

namespace rc {

struct TokenCursor {
    std::function<const Token&()> peek;
    std::function<Token()> next;
};

// How identifiers that are left after macro expansion count: as 0 (#if), or
// as an error naming them (resource statements, where they are unknown names).
enum class UnknownNames { AreZero, AreErrors };

int64_t ParseExpression(TokenCursor& cursor, UnknownNames unknown);

// One operand of a style: an expression of everything that binds tighter than '|'.
int64_t ParseOperand(TokenCursor& cursor, UnknownNames unknown);

// Whether the next token can start an expression.
bool StartsExpression(const Token& token);

}  // namespace rc
