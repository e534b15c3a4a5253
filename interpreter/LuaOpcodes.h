#pragma once
// The instruction encoding of the virtual machine. Saved states, precompiled chunks
// and function checksums carry these words, so fields, numbering and modes are fixed.
//
//   opcode bits 0-5, C bits 6-14, B bits 15-23, A bits 24-31;
//   Bx = bits 6-23 (B and C together), sBx = Bx - 131071.

#include <cstdint>

typedef uint32_t Instruction;

enum OpMode { iABC, iABx, iAsBx };

#define SIZE_C 9
#define SIZE_B 9
#define SIZE_Bx (SIZE_C + SIZE_B)
#define SIZE_A 8
#define SIZE_OP 6

#define POS_C SIZE_OP
#define POS_B (POS_C + SIZE_C)
#define POS_Bx POS_C
#define POS_A (POS_B + SIZE_B)

#define MAXARG_Bx ((1 << SIZE_Bx) - 1)
#define MAXARG_sBx (MAXARG_Bx >> 1)
#define MAXARG_A ((1 << SIZE_A) - 1)
#define MAXARG_B ((1 << SIZE_B) - 1)
#define MAXARG_C ((1 << SIZE_C) - 1)

#define MASK1(n, p) ((~((~(Instruction)0) << (n))) << (p))
#define MASK0(n, p) (~MASK1(n, p))

#define GET_OPCODE(i) (static_cast<OpCode>(((i) >> 0) & MASK1(SIZE_OP, 0)))
#define SET_OPCODE(i, o) ((i) = (((i) & MASK0(SIZE_OP, 0)) | (static_cast<Instruction>(o) & MASK1(SIZE_OP, 0))))
#define GETARG_A(i) (static_cast<int>((i) >> POS_A))
#define SETARG_A(i, u) ((i) = (((i) & MASK0(SIZE_A, POS_A)) | ((static_cast<Instruction>(u) << POS_A) & MASK1(SIZE_A, POS_A))))
#define GETARG_B(i) (static_cast<int>(((i) >> POS_B) & MASK1(SIZE_B, 0)))
#define SETARG_B(i, b) ((i) = (((i) & MASK0(SIZE_B, POS_B)) | ((static_cast<Instruction>(b) << POS_B) & MASK1(SIZE_B, POS_B))))
#define GETARG_C(i) (static_cast<int>(((i) >> POS_C) & MASK1(SIZE_C, 0)))
#define SETARG_C(i, b) ((i) = (((i) & MASK0(SIZE_C, POS_C)) | ((static_cast<Instruction>(b) << POS_C) & MASK1(SIZE_C, POS_C))))
#define GETARG_Bx(i) (static_cast<int>(((i) >> POS_Bx) & MASK1(SIZE_Bx, 0)))
#define SETARG_Bx(i, b) ((i) = (((i) & MASK0(SIZE_Bx, POS_Bx)) | ((static_cast<Instruction>(b) << POS_Bx) & MASK1(SIZE_Bx, POS_Bx))))
#define GETARG_sBx(i) (GETARG_Bx(i) - MAXARG_sBx)
#define SETARG_sBx(i, b) SETARG_Bx((i), static_cast<unsigned int>((b) + MAXARG_sBx))

#define CREATE_ABC(o, a, b, c) (static_cast<Instruction>(o) | (static_cast<Instruction>(a) << POS_A) | \
                                (static_cast<Instruction>(b) << POS_B) | (static_cast<Instruction>(c) << POS_C))
#define CREATE_ABx(o, a, bc) (static_cast<Instruction>(o) | (static_cast<Instruction>(a) << POS_A) | \
                              (static_cast<Instruction>(bc) << POS_Bx))

// An RK operand below MAXSTACK is a register; from MAXSTACK up it is constant (x - MAXSTACK).
#define MAXSTACK 250
#define MAXINDEXRK (MAXARG_C - MAXSTACK)
#define NO_REG MAXARG_A

enum OpCode
{
    OP_MOVE, OP_LOADK, OP_LOADBOOL, OP_LOADNIL, OP_GETUPVAL, OP_GETGLOBAL, OP_GETTABLE,
    OP_SETGLOBAL, OP_SETUPVAL, OP_SETTABLE, OP_NEWTABLE, OP_SELF, OP_ADD, OP_SUB, OP_MUL,
    OP_DIV, OP_POW, OP_UNM, OP_NOT, OP_CONCAT, OP_JMP, OP_EQ, OP_LT, OP_LE, OP_TEST,
    OP_CALL, OP_TAILCALL, OP_RETURN, OP_FORLOOP, OP_TFORLOOP, OP_TFORPREP, OP_SETLIST,
    OP_SETLISTO, OP_CLOSE, OP_CLOSURE
};

#define NUM_OPCODES (static_cast<int>(OP_CLOSURE) + 1)

// Operand modes, one byte per opcode: bits 0-1 format, 2 B is a register, 3 B is RK,
// 4 C is RK, 5 sets R(A), 6 Bx is a constant index, 7 a test followed by a jump.
enum OpModeMask
{
    OpModeBreg = 2,
    OpModeBrk,
    OpModeCrk,
    OpModesetA,
    OpModeK,
    OpModeT
};

extern const uint8_t luaP_opmodes[NUM_OPCODES];
extern const char* const luaP_opnames[NUM_OPCODES];

#define getOpMode(m) (static_cast<OpMode>(luaP_opmodes[m] & 3))
#define testOpMode(m, b) (luaP_opmodes[m] & (1 << (b)))

// Array items of a constructor stored per SETLIST.
#define LFIELDS_PER_FLUSH 32
