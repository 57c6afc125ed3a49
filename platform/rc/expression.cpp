/*
 * Evaluates an integer expression straight from a token stream by recursive descent, building no
 * tree: a value is computed as its tokens are consumed. Parser has one method per precedence
 * level, from Conditional() down to Primary(), and a level gets its operands from the next tighter
 * one; parentheses lead back to Conditional() and casts to Unary(). The two entry points differ
 * only in the level they start at. Both leave the first token that is not part of the expression
 * in the cursor, for the caller to judge. Errors are thrown as CompileError at the token
 * concerned.
 */
#include "expression.h"

#include <cstdint>
#include <cstring>

namespace rc {

namespace {

// Deeper nesting than any script needs would only run the compiler out of
// stack: parentheses, signs and casts, and ?: all nest through Unary().
constexpr int kMostNesting = 256;

// Lives for one expression, so depth starts at 0 each time and need not be restored when an error
// is thrown past Unary().
struct Parser {
    TokenCursor& cursor;
    UnknownNames unknown;
    int depth = 0;

    const Token& Peek() { return cursor.peek(); }
    Token Next() { return cursor.next(); }

    [[noreturn]] void Fail(const Token& token, const std::string& message)
    {
        throw CompileError(token.where, message);
    }

    Token Expect(const char* punct)
    {
        Token token = Next();
        if (!token.Is(punct)) Fail(token, std::string("expected '") + punct + "' but found " + Describe(token));
        return token;
    }

    static std::string Describe(const Token& token)
    {
        switch (token.kind) {
        case TokenKind::End: return "the end of the file";
        case TokenKind::String: return "a string";
        default: return "'" + token.text + "'";
        }
    }

    // The width a cast truncates to, or 0 when the name is no integer type.
    static int CastBits(const std::string& name, bool& isSigned)
    {
        // long is 32 bits here, as on Windows, even where the host's long is 64; the pointer-sized
        // types are 64. Names are matched with case, so dword is no cast.
        struct Type { const char* name; int bits; bool isSigned; };
        static const Type kTypes[] = {
            {"BYTE", 8, false},     {"UCHAR", 8, false},     {"CHAR", 8, true},       {"char", 8, true},
            {"WORD", 16, false},    {"USHORT", 16, false},   {"SHORT", 16, true},     {"short", 16, true},
            {"DWORD", 32, false},   {"UINT", 32, false},     {"ULONG", 32, false},    {"unsigned", 32, false},
            {"LONG", 32, true},     {"INT", 32, true},       {"int", 32, true},       {"long", 32, true},
            {"BOOL", 32, true},     {"signed", 32, true},    {"COLORREF", 32, false}, {"ATOM", 16, false},
            {"INT_PTR", 64, true},  {"LONG_PTR", 64, true},  {"UINT_PTR", 64, false}, {"ULONG_PTR", 64, false},
            {"WPARAM", 64, false},  {"LPARAM", 64, true},    {"LRESULT", 64, true},   {"DWORD_PTR", 64, false},
            {"SIZE_T", 64, false},
        };
        for (const Type& type : kTypes)
            if (name == type.name) {
                isSigned = type.isSigned;
                return type.bits;
            }
        return 0;
    }

    // Keeps the low bits and, for a signed type whose top bit is set, fills the bits above with
    // ones. (WORD)-1 gives 65535; (SHORT)0xFFFF has bit 15 set and gives -1. A width of 64 returns
    // early because a shift by 64 would be undefined.
    static int64_t Truncate(int64_t value, int bits, bool isSigned)
    {
        if (bits >= 64) return value;
        uint64_t mask = (uint64_t(1) << bits) - 1;
        uint64_t low = uint64_t(value) & mask;
        if (isSigned && (low >> (bits - 1)) & 1) return int64_t(low | ~mask);
        return int64_t(low);
    }

    int64_t Primary()
    {
        Token token = Next();
        if (token.kind == TokenKind::Number) return token.number;
        if (token.Is("(")) {
            // A cast: one or more integer type names in parentheses.
            bool isSigned = true;
            if (Peek().kind == TokenKind::Identifier && CastBits(Peek().text, isSigned)) {
                // Bare signed or unsigned means 32 bits. With another type name, unsigned only
                // changes the sign and the width comes from the other: (unsigned short) first sets
                // anyUnsigned, then takes 16 bits from short, and ends as 16 bits unsigned.
                int bits = 32;
                bool anyUnsigned = false, named = false;
                while (Peek().kind == TokenKind::Identifier) {
                    bool typeSigned = true;
                    int typeBits = CastBits(Peek().text, typeSigned);
                    if (!typeBits) break;
                    if (Peek().text == "unsigned") anyUnsigned = true;
                    else if (Peek().text != "signed") { bits = typeBits; isSigned = typeSigned; named = true; }
                    Next();
                }
                if (!named) isSigned = true;
                if (anyUnsigned) isSigned = false;
                Expect(")");
                // Unary(), not Conditional(): a cast binds to the next operand alone, so in
                // (BYTE)300 + 1 only 300 is cut, to 44, and the sum is 45.
                return Truncate(Unary(), bits, isSigned);
            }
            int64_t value = Conditional();
            Expect(")");
            return value;
        }
        if (token.kind == TokenKind::Identifier) {
            if (unknown == UnknownNames::AreZero) return 0;
            Fail(token, "unknown name '" + token.text + "'");
        }
        Fail(token, "expected a number but found " + Describe(token));
    }

    // Arithmetic is on 64-bit signed values; a result that does not fit is
    // an error, as it would be undefined in C.
    [[noreturn]] void Overflow(const Token& op)
    {
        Fail(op, "the value of '" + op.text + "' does not fit in 64 bits");
    }

    int64_t Unary()
    {
        if (++depth > kMostNesting) Fail(Peek(), "the expression is nested too deeply");
        int64_t value = UnaryOperand();
        --depth;
        return value;
    }

    int64_t UnaryOperand()
    {
        if (Peek().Is("-")) {
            Token op = Next();
            int64_t value = Unary();
            // INT64_MIN has no positive counterpart in 64 bits.
            if (value == INT64_MIN) Overflow(op);
            return -value;
        }
        if (Peek().Is("+")) { Next(); return Unary(); }
        // The complement is cut to 32 bits, as for a DWORD: ~1 is 0xFFFFFFFE, not -2.
        if (Peek().Is("~")) { Next(); return int64_t(~uint64_t(Unary()) & 0xFFFFFFFFu); }
        if (Peek().Is("!")) { Next(); return !Unary(); }
        return Primary();
    }

    int64_t Multiplicative()
    {
        int64_t value = Unary();
        for (;;) {
            const Token& token = Peek();
            if (!token.Is("*") && !token.Is("/") && !token.Is("%")) return value;
            // op is a copy, because its text and location are still needed after the right operand
            // has been read.
            Token op = Next();
            int64_t right = Unary();
            if (op.text == "*") {
                if (__builtin_mul_overflow(value, right, &value)) Overflow(op);
                continue;
            }
            if (right == 0) Fail(op, "division by zero");
            // Checked for % as well, since C++ leaves both operations undefined for this pair.
            if (value == INT64_MIN && right == -1) Overflow(op);
            value = op.text == "/" ? value / right : value % right;
        }
    }

    int64_t Additive()
    {
        int64_t value = Multiplicative();
        for (;;) {
            if (!Peek().Is("+") && !Peek().Is("-")) return value;
            Token op = Next();
            int64_t right = Multiplicative();
            bool overflow = op.text == "+" ? __builtin_add_overflow(value, right, &value)
                                           : __builtin_sub_overflow(value, right, &value);
            if (overflow) Overflow(op);
        }
    }

    int64_t Shift()
    {
        int64_t value = Additive();
        for (;;) {
            // Shifting left as unsigned avoids undefined behaviour for negative values, and
            // masking the count keeps it within 0 to 63, so 1 << 65 is 2.
            if (Peek().Is("<<")) { Next(); value = int64_t(uint64_t(value) << (Additive() & 63)); }
            else if (Peek().Is(">>")) { Next(); value >>= (Additive() & 63); }
            else return value;
        }
    }

    int64_t Relational()
    {
        int64_t value = Shift();
        for (;;) {
            if (Peek().Is("<")) { Next(); value = value < Shift(); }
            else if (Peek().Is(">")) { Next(); value = value > Shift(); }
            else if (Peek().Is("<=")) { Next(); value = value <= Shift(); }
            else if (Peek().Is(">=")) { Next(); value = value >= Shift(); }
            else return value;
        }
    }

    int64_t Equality()
    {
        int64_t value = Relational();
        for (;;) {
            if (Peek().Is("==")) { Next(); value = value == Relational(); }
            else if (Peek().Is("!=")) { Next(); value = value != Relational(); }
            else return value;
        }
    }

    int64_t BitAnd()
    {
        int64_t value = Equality();
        while (Peek().Is("&")) { Next(); value &= Equality(); }
        return value;
    }

    int64_t BitXor()
    {
        int64_t value = BitAnd();
        while (Peek().Is("^")) { Next(); value ^= BitAnd(); }
        return value;
    }

    int64_t BitOr()
    {
        int64_t value = BitXor();
        while (Peek().Is("|")) { Next(); value |= BitXor(); }
        return value;
    }

    int64_t LogicalAnd()
    {
        int64_t value = BitOr();
        // The right side is read into a variable first: written inside value && ..., it would be
        // skipped when value is 0 and its tokens left unread.
        while (Peek().Is("&&")) { Next(); int64_t right = BitOr(); value = value && right; }
        return value;
    }

    int64_t LogicalOr()
    {
        int64_t value = LogicalAnd();
        while (Peek().Is("||")) { Next(); int64_t right = LogicalAnd(); value = value || right; }
        return value;
    }

    int64_t Conditional()
    {
        int64_t condition = LogicalOr();
        if (!Peek().Is("?")) return condition;
        Next();
        // Both branches are parsed whichever is chosen, because their tokens must be consumed.
        // Calling Conditional() for the last one makes a ? b : c ? d : e group to the right.
        int64_t whenTrue = Conditional();
        Expect(":");
        int64_t whenFalse = Conditional();
        return condition ? whenTrue : whenFalse;
    }
};

}  // namespace

int64_t ParseExpression(TokenCursor& cursor, UnknownNames unknown)
{
    Parser parser{cursor, unknown};
    return parser.Conditional();
}

int64_t ParseOperand(TokenCursor& cursor, UnknownNames unknown)
{
    Parser parser{cursor, unknown};
    // Starting at BitXor() stops before a '|' outside parentheses, which the caller handles itself
    // so that each operand can carry its own NOT.
    return parser.BitXor();
}

bool StartsExpression(const Token& token)
{
    // Identifiers do not count here; a caller that wants them reported as unknown names tests for
    // them separately.
    return token.kind == TokenKind::Number || token.Is("(") || token.Is("-") || token.Is("+") ||
           token.Is("~") || token.Is("!");
}

}  // namespace rc
