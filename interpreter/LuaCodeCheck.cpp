// Verification of loaded code. A compiled function only ever names registers below
// its stack size, constants and nested functions it owns and upvalues it has, and
// jumps inside itself; the virtual machine relies on that without checking. Code
// that arrives in a chunk or a saved state is checked here before it can run.
//
// One instruction also relies on what a register holds: SETLIST stores into R(A)
// as a table without looking, because compiled code always made that table with
// NEWTABLE on every path that leads there. A forward flow over the code finds, for
// each instruction, the registers that certainly hold a table; SETLIST must name
// one of them.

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
            // The call copies generator, state and control into the three registers
            // above the variables (the frame must hold them); its C + 1 results land
            // from there up, for which the machine makes room on the stack first.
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

// ---------------------------------------------------------------------------------------
// Registers certain to hold a table
// ---------------------------------------------------------------------------------------

static int has_table(const TableRegisters* t, int r)
{
    return (t->bits[r >> 6] >> (r & 63)) & 1;
}

static void set_table(TableRegisters* t, int r, int isTable)
{
    uint64_t bit = uint64_t(1) << (r & 63);
    t->bits[r >> 6] = isTable ? (t->bits[r >> 6] | bit) : (t->bits[r >> 6] & ~bit);
}

static void clear_from(TableRegisters* t, int first)
{
    for (int r = first; r < MAXSTACK; r++)
    {
        set_table(t, r, 0);
    }
}

// What an instruction leaves in the registers, as far as tables go. Anything that may
// write a register without making it a table clears its bit; calls may overwrite
// everything from their function slot up.
static void after_instruction(Instruction i, TableRegisters* t)
{
    int a = GETARG_A(i);
    int b = GETARG_B(i);
    switch (GET_OPCODE(i))
    {
        case OP_MOVE:
            set_table(t, a, has_table(t, b));
            break;
        case OP_NEWTABLE:
            set_table(t, a, 1);
            break;
        case OP_LOADNIL:
            for (int r = a; r <= b; r++)
            {
                set_table(t, r, 0);
            }
            break;
        case OP_SELF:
        {
            int self = has_table(t, b);
            set_table(t, a, 0);
            set_table(t, a + 1, self);
            break;
        }
        case OP_CONCAT:
            // the concatenation works in the registers it reads
            for (int r = b; r <= GETARG_C(i); r++)
            {
                set_table(t, r, 0);
            }
            set_table(t, a, 0);
            break;
        case OP_TEST:
            // R(A) := R(B) on the jump path only
            set_table(t, a, has_table(t, a) && has_table(t, b));
            break;
        case OP_CALL:
        case OP_TAILCALL:
        case OP_TFORLOOP:
        case OP_TFORPREP:
            clear_from(t, a);
            break;
        case OP_SETGLOBAL:
        case OP_SETUPVAL:
        case OP_SETTABLE:
        case OP_EQ:
        case OP_LT:
        case OP_LE:
        case OP_JMP:
        case OP_RETURN:
        case OP_SETLIST:
        case OP_SETLISTO:
        case OP_CLOSE:
            break;
        default:    // every other instruction sets R(A) to something that is not a table
            set_table(t, a, 0);
            break;
    }
}

// The instructions that may run after the one at `pc'; returns their count.
static int successors(const Proto* f, int pc, int next[2])
{
    Instruction i = f->code[pc];
    OpCode op = GET_OPCODE(i);
    switch (op)
    {
        case OP_JMP:
        case OP_TFORPREP:
            next[0] = pc + 1 + GETARG_sBx(i);
            return 1;
        case OP_FORLOOP:
            next[0] = pc + 1;
            next[1] = pc + 1 + GETARG_sBx(i);
            return 2;
        case OP_LOADBOOL:
            next[0] = pc + (GETARG_C(i) ? 2 : 1);
            return 1;
        case OP_RETURN:
            return 0;
        case OP_CLOSURE:
            // the upvalue sources that follow are read, not run
            next[0] = pc + 1 + f->p[GETARG_Bx(i)]->nups;
            return 1;
        default:
            next[0] = pc + 1;
            if (testOpMode(op, OpModeT))
            {
                next[1] = pc + 2;    // the test skips its jump
                return 2;
            }
            return 1;
    }
}

// Flow from the entry: `sets' receives, for every instruction, the registers that hold
// a table whenever it starts; `reached' whether any path leads to it. The sets only
// shrink as paths join, so the flow ends. The code must have passed the operand checks.
static void flow_tables(const Proto* f, TableRegisters* sets, lu_byte* reached, int* work)
{
    int n = f->sizecode;
    for (int pc = 0; pc < n; pc++)
    {
        reached[pc] = 0;
    }
    int pending = 0;
    sets[0] = TableRegisters{};
    reached[0] = 1 | 2;    // bit 1: waiting in the work list
    work[pending++] = 0;
    while (pending > 0)
    {
        int pc = work[--pending];
        reached[pc] &= ~2;
        TableRegisters out = sets[pc];
        after_instruction(f->code[pc], &out);
        int next[2];
        int count = successors(f, pc, next);
        for (int k = 0; k < count; k++)
        {
            int to = next[k];
            if (to < 0 || to >= n)
            {
                continue;    // refused by the operand checks already
            }
            int changed = 0;
            if (!reached[to])
            {
                sets[to] = out;
                changed = 1;
            }
            else
            {
                for (int w = 0; w < 4; w++)
                {
                    uint64_t joined = sets[to].bits[w] & out.bits[w];
                    changed |= (joined != sets[to].bits[w]);
                    sets[to].bits[w] = joined;
                }
            }
            reached[to] |= 1;
            if (changed && !(reached[to] & 2))
            {
                reached[to] |= 2;
                work[pending++] = to;
            }
        }
    }
}

void luaU_openflow(TableFlow* flow, lua_State* L, const Proto* f)
{
    size_t n = static_cast<size_t>(f->sizecode);
    flow->L = L;
    flow->count = n;
    flow->size = n * (sizeof(TableRegisters) + sizeof(int) + 1);
    flow->block = nullptr;
    flow->sets = nullptr;
    flow->reached = nullptr;
    flow->work = nullptr;
    if (n == 0)
    {
        flow->size = 0;    // nothing runs: no instruction is reached
        return;
    }
    flow->block = luaM_newvector(L, flow->size, char);
    flow->sets = reinterpret_cast<TableRegisters*>(flow->block);
    flow->work = reinterpret_cast<int*>(flow->block + n * sizeof(TableRegisters));
    flow->reached = reinterpret_cast<lu_byte*>(flow->block + n * (sizeof(TableRegisters) + sizeof(int)));
    flow_tables(f, flow->sets, flow->reached, flow->work);
}

void luaU_closeflow(TableFlow* flow)
{
    luaM_freearray(flow->L, flow->block, flow->size, char);
}

int luaU_checkcode(lua_State* L, const Proto* f)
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
    TableFlow flow;
    luaU_openflow(&flow, L, f);
    int ok = 1;
    for (int pc = 0; pc < f->sizecode && ok; pc++)
    {
        OpCode op = GET_OPCODE(f->code[pc]);
        if ((op == OP_SETLIST || op == OP_SETLISTO) && flow.reached[pc])
        {
            ok = has_table(&flow.sets[pc], GETARG_A(f->code[pc]));
        }
    }
    luaU_closeflow(&flow);
    return ok;
}

int luaU_flowtables(const TableFlow* flow, int pc, TableRegisters* out)
{
    if (pc < 0 || static_cast<size_t>(pc) >= flow->count || !flow->reached[pc])
    {
        return 0;
    }
    *out = flow->sets[pc];
    return 1;
}

int luaU_istableregister(const TableRegisters* t, int r)
{
    return r >= 0 && r < MAXSTACK && has_table(t, r);
}
