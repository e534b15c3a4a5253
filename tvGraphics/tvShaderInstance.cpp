#include "tvGraphics/tvShaderInstance.h"

#include "ROZuv/Assert.h"

constinit const RuntimeTypeStruct tvShaderInstance::RuntimeType = { "tvShaderInstance", nullptr };

tvShaderInstance::tvShaderInstance(const tvShaderInstance& other)
    : RefCountClass(), MultiLinkedListMember(), m_renderPhase(other.m_renderPhase), m_vertexProc(other.m_vertexProc),
      m_ownerMesh(other.m_ownerMesh)
{
}

tvShaderInstance* tvShaderInstance::Clone()
{
    QV_ASSERT(0);
    return nullptr;
}

int tvShaderInstance::Get_Parameter_Index(const char* name)
{
    if (name == nullptr) return -1;
    int count = Get_Parameter_Count();
    for (int i = 0; i < count; ++i) {
        const char* other = Get_Parameter_Name(i);
        if (other == nullptr) continue;
        const char* a = name;
        const char* b = other;
        while (*a != '\0' && *b != '\0') {
            char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
            char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
            if (x != y) break;
            ++a;
            ++b;
        }
        if (*a == '\0' && *b == '\0') return i;
    }
    return -1;
}
