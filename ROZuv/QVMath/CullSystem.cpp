#include "ROZuv/QVMath/CullSystem.h"

#include "ROZuv/Assert.h"

CullObjectClass::~CullObjectClass()
{
    QV_ASSERT(CullLink == NULL);
}

void CullObjectClass::Add_Cull_Link(CullLinkClass* link)
{
    link->NextLink = CullLink;
    CullLink = link;
}

bool CullObjectClass::Remove_Cull_Link(CullLinkClass* link)
{
    CullLinkClass* previous = NULL;
    for (CullLinkClass* current = CullLink; current != NULL; current = current->NextLink) {
        if (current != link) {
            previous = current;
            continue;
        }
        if (previous != NULL) {
            previous->NextLink = link->NextLink;
        } else {
            QV_ASSERT(CullLink == link);
            CullLink = link->NextLink;
        }
        return true;
    }
    return false;
}

CullLinkClass* CullObjectClass::Find_Cull_Link(const CullSystemClass* system) const
{
    for (CullLinkClass* link = CullLink; link != NULL; link = link->NextLink) {
        if (link->CullSystem == system) return link;
    }
    return NULL;
}

void CullObjectClass::Update_Cull_Box(const AABoxClass& box)
{
    for (CullLinkClass* link = CullLink; link != NULL; link = link->NextLink) {
        if (link->Get_Cull_System() == NULL) {
            Assert_Failed("CullLink->Get_Cull_System() != NULL", __FILE__, __LINE__);
            continue;
        }
        link->Get_Cull_System()->Update_Object(link, box);
    }
}

CullLinkClass::CullLinkClass(CullSystemClass* system, CullObjectClass* object)
    : CullSystem(system), CullObject(object), NextLink(NULL), NextCollected(NULL)
{
    QV_ASSERT(CullSystem != NULL);
    QV_ASSERT(CullObject != NULL);
}

void CullSystemClass::Add_To_Collection(CullLinkClass* link)
{
    link->NextCollected = CollectionHead;
    CollectionHead = link;
}
