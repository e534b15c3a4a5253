#pragma once
// Compiler internals shared by the lexer, the parser and the code generator.

#include "interpreter/LuaObjects.h"

#define FIRST_RESERVED 257

// Reserved words first (their order gives each word's number), then the other tokens.
enum RESERVED
{
    TK_AND = FIRST_RESERVED, TK_BREAK, TK_DO, TK_ELSE, TK_ELSEIF, TK_END, TK_FALSE, TK_FOR,
    TK_FUNCTION, TK_IF, TK_IN, TK_LOCAL, TK_NIL, TK_NOT, TK_OR, TK_REPEAT, TK_RETURN, TK_THEN,
    TK_TRUE, TK_UNTIL, TK_WHILE,
    TK_NAME, TK_CONCAT, TK_DOTS, TK_EQ, TK_GE, TK_LE, TK_NE, TK_NUMBER, TK_STRING, TK_EOS
};

#define NUM_RESERVED (static_cast<int>(TK_WHILE - FIRST_RESERVED + 1))
#define MAXSRC 80    // chunk id length in syntax errors

union SemInfo
{
    lua_Number r;
    TString* ts;
};

struct Token
{
    int token;
    SemInfo seminfo;
};

struct FuncState;

struct LexState
{
    int current;        // current character
    int linenumber;     // input line counter
    int lastline;       // line of the last token consumed
    Token t;            // current token
    Token lookahead;
    FuncState* fs;
    lua_State* L;
    ZIO* z;
    Mbuffer* buff;
    TString* source;
    int nestlevel;      // syntax nesting, limited to LUA_MAXPARSERLEVEL
};

void luaX_init(lua_State* L);
void luaX_setinput(lua_State* L, LexState* LS, ZIO* z, TString* source);
int luaX_lex(LexState* LS, SemInfo* seminfo);
void luaX_checklimit(LexState* ls, int val, int limit, const char* msg);
[[noreturn]] void luaX_syntaxerror(LexState* ls, const char* s);
[[noreturn]] void luaX_errorline(LexState* ls, const char* s, const char* token, int line);
const char* luaX_token2str(LexState* ls, int token);

// ---- expressions ----
enum expkind
{
    VVOID,       // no value
    VNIL,
    VTRUE,
    VFALSE,
    VK,          // info = constant index
    VLOCAL,      // info = local register
    VUPVAL,      // info = upvalue index
    VGLOBAL,     // info = constant index of the name
    VINDEXED,    // info = table register, aux = key RK
    VJMP,        // info = instruction pc
    VRELOCABLE,  // info = instruction pc (result register still open)
    VNONRELOC,   // info = result register
    VCALL        // info = instruction pc
};

struct expdesc
{
    expkind k;
    int info;
    int aux;
    int t;    // patch list of `exit when true'
    int f;    // patch list of `exit when false'
};

struct BlockCnt
{
    BlockCnt* previous;
    int breaklist;
    int nactvar;
    int upval;
    int isbreakable;
};

struct FuncState
{
    Proto* f;
    Table* h;           // constant -> index
    FuncState* prev;
    LexState* ls;
    lua_State* L;
    BlockCnt* bl;
    int pc;             // next instruction
    int lasttarget;     // pc of the last jump target
    int jpc;            // jumps pending to `pc'
    int freereg;
    int nk;
    int np;
    int nlocvars;
    int nactvar;
    expdesc upvalues[MAXUPVALUES];
    int actvar[MAXVARS];
};

// ---- code generator ----
#define NO_JUMP (-1)

enum BinOpr
{
    OPR_ADD, OPR_SUB, OPR_MULT, OPR_DIV, OPR_POW, OPR_CONCAT, OPR_NE, OPR_EQ, OPR_LT, OPR_LE,
    OPR_GT, OPR_GE, OPR_AND, OPR_OR, OPR_NOBINOPR
};

enum UnOpr
{
    OPR_MINUS, OPR_NOT, OPR_NOUNOPR
};

#define getcode(fs, e) ((fs)->f->code[(e)->info])
#define luaK_codeAsBx(fs, o, A, sBx) luaK_codeABx(fs, o, A, (sBx) + MAXARG_sBx)

int luaK_code(FuncState* fs, Instruction i, int line);
int luaK_codeABx(FuncState* fs, OpCode o, int A, unsigned int Bx);
int luaK_codeABC(FuncState* fs, OpCode o, int A, int B, int C);
void luaK_fixline(FuncState* fs, int line);
void luaK_nil(FuncState* fs, int from, int n);
void luaK_reserveregs(FuncState* fs, int n);
void luaK_checkstack(FuncState* fs, int n);
int luaK_stringK(FuncState* fs, TString* s);
int luaK_numberK(FuncState* fs, lua_Number r);
void luaK_dischargevars(FuncState* fs, expdesc* e);
int luaK_exp2anyreg(FuncState* fs, expdesc* e);
void luaK_exp2nextreg(FuncState* fs, expdesc* e);
void luaK_exp2val(FuncState* fs, expdesc* e);
int luaK_exp2RK(FuncState* fs, expdesc* e);
void luaK_self(FuncState* fs, expdesc* e, expdesc* key);
void luaK_indexed(FuncState* fs, expdesc* t, expdesc* k);
void luaK_goiftrue(FuncState* fs, expdesc* e);
void luaK_goiffalse(FuncState* fs, expdesc* e);
void luaK_storevar(FuncState* fs, expdesc* var, expdesc* e);
void luaK_setcallreturns(FuncState* fs, expdesc* var, int nresults);
int luaK_jump(FuncState* fs);
void luaK_patchlist(FuncState* fs, int list, int target);
void luaK_patchtohere(FuncState* fs, int list);
void luaK_concat(FuncState* fs, int* l1, int l2);
int luaK_getlabel(FuncState* fs);
void luaK_prefix(FuncState* fs, UnOpr op, expdesc* v);
void luaK_infix(FuncState* fs, BinOpr op, expdesc* v);
void luaK_posfix(FuncState* fs, BinOpr op, expdesc* v1, expdesc* v2);
