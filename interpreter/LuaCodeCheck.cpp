// Verification of loaded code. A compiled function only ever names registers below
// its stack size, constants and nested functions it owns and upvalues it has, and
// jumps inside itself; the virtual machine relies on that without checking. Code
// that arrives in a chunk or a saved state is checked here before it can run.

#include "interpreter/LuaUndump.h"

static int valid_register(const Proto* f, int r)
{
    return r >= 0 && r < f->maxstacksize;
}

static int valid_rk(const Proto* f, int r)
{
    return (r < MAXSTACK) ? valid_register(f, r) : (r - MAXSTACK < f->sizek);
}

// The instruction after an open call must take all its results.
static int consumes_open_results(const Proto* f, int pc)
{
    if (pc + 1 >= f->sizecode)
    {
        return 0;
    }
    Instruction i = f->code[pc + 1];
    switch (GET_OPCODE(i))
    {
        case OP_CALL:
        case OP_TAILCALL:
        case OP_RETURN:
            return GETARG_B(i) == 0;
        case OP_SETLISTO:
            return 1;
        default:
            return 0;
    }
}

static int check_shape(const Proto* f)
{
    if (f->maxstacksize > MAXSTACK)
    {
        return 0;
    }
    if (f->sizelineinfo != f->sizecode && f->sizelineinfo != 0)
    {
        return 0;
    }
    if (f->sizeupvalues != f->nups && f->sizeupvalues != 0)
    {
        return 0;
    }
    if (f->numparams + f->is_vararg > f->maxstacksize)
    {
        return 0;
    }
    return f->sizecode > 0 && GET_OPCODE(f->code[f->sizecode - 1]) == OP_RETURN;
}

// Operand checks common to an opcode's format.
static int check_operands(const Proto* f, int pc, Instruction i)
{
    OpCode op = GET_OPCODE(i);
    int a = GETARG_A(i);
    if (!valid_register(f, a))
    {
        return 0;
    }
    switch (getOpMode(op))
    {
        case iABC:
            if (testOpMode(op, OpModeBreg) && !valid_register(f, GETARG_B(i)))
            {
                return 0;
            }
            if (testOpMode(op, OpModeBrk) && !valid_rk(f, GETARG_B(i)))
            {
                return 0;
            }
            if (testOpMode(op, OpModeCrk) && !valid_rk(f, GETARG_C(i)))
            {
                return 0;
            }
            break;
        case iABx:
            if (testOpMode(op, OpModeK) && GETARG_Bx(i) >= f->sizek)
            {
                return 0;
            }
            break;
        case iAsBx:
        {
            int dest = pc + 1 + GETARG_sBx(i);
            if (dest < 0 || dest >= f->sizecode)
            {
                return 0;
            }
            break;
        }
    }
    if (testOpMode(op, OpModeT))
    {
        if (pc + 2 >= f->sizecode || GET_OPCODE(f->code[pc + 1]) != OP_JMP)
        {
            return 0;
        }
    }
    return 1;
}

// What each opcode touches beyond its format.
static int check_opcode(const Proto* f, int pc, Instruction i)
{
    int a = GETARG_A(i);
    int b = GETARG_B(i);
    int c = GETARG_C(i);
    switch (GET_OPCODE(i))
    {
        case OP_LOADBOOL:
            return c == 0 || pc + 2 < f->sizecode;
        case OP_LOADNIL:
            return valid_register(f, b);
        case OP_GETUPVAL:
        case OP_SETUPVAL:
            return b < f->nups;
        case OP_GETGLOBAL:
        case OP_SETGLOBAL:
            return ttisstring(&f->k[GETARG_Bx(i)]);
        case OP_NEWTABLE:
            // the array size hint must stay a plain table size
            return (b >> 3) <= MAXBITS - 3 && c <= MAXBITS;
        case OP_SELF:
            return valid_register(f, a + 1);
        case OP_CONCAT:
            return b < c && valid_register(f, c);
        case OP_FORLOOP:
            return valid_register(f, a + 2);
        case OP_TFORPREP:
            return valid_register(f, a + 1);
        case OP_TFORLOOP:
            // the call copies generator, state and control above the variables
            return valid_register(f, a + c + 5);
        case OP_CALL:
        case OP_TAILCALL:
            if (b != 0 && !valid_register(f, a + b - 1))
            {
                return 0;
            }
            if (c == 0)
            {
                return consumes_open_results(f, pc);
            }
            return c == 1 || valid_register(f, a + c - 2);
        case OP_RETURN:
            return b <= 1 || valid_register(f, a + b - 2);
        case OP_SETLIST:
            return valid_register(f, a + (GETARG_Bx(i) & (LFIELDS_PER_FLUSH - 1)) + 1);
        case OP_CLOSURE:
        {
            int bx = GETARG_Bx(i);
            if (bx >= f->sizep || f->p[bx] == nullptr)
            {
                return 0;
            }
            int nup = f->p[bx]->nups;
            if (pc + nup >= f->sizecode)
            {
                return 0;
            }
            // the upvalue sources follow; each is also checked as an instruction
            for (int j = 1; j <= nup; j++)
            {
                OpCode op = GET_OPCODE(f->code[pc + j]);
                if (op != OP_GETUPVAL && op != OP_MOVE)
                {
                    return 0;
                }
            }
            return 1;
        }
        default:
            return 1;
    }
}

int luaU_checkcode(const Proto* f)
{
    if (!check_shape(f))
    {
        return 0;
    }
    for (int pc = 0; pc < f->sizecode; pc++)
    {
        Instruction i = f->code[pc];
        if (GET_OPCODE(i) >= NUM_OPCODES)
        {
            return 0;
        }
        if (!check_operands(f, pc, i) || !check_opcode(f, pc, i))
        {
            return 0;
        }
    }
    return 1;
}
