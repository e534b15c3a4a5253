#include "ROZuv/QVMath/TreeCull.h"

#include <algorithm>

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/Random.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/SyncLog.h"
#include "ROZuv/SystemUtilities.h"

int TreeCullClass::Ob = 0;
int TreeCullClass::Ry = 0;
int TreeCullClass::Bx = 0;
int TreeCullClass::Fr = 0;
int TreeCullClass::Ch = 0;
int TreeCullClass::ReB = 0;
int TreeCullClass::MaxD = 0;

namespace
{
    // The depth at which nodes stop splitting: the root is depth 0, so the tree is
    // at most 17 levels deep.
    constexpr int MAX_BUILD_DEPTH = 16;
    // Fewer links than this stay in one leaf.
    constexpr int MIN_LINKS_TO_SPLIT = 4;
    constexpr int BUCKET_COUNT = 16;
    constexpr float DEFAULT_MAX_OBJECT_RADIUS = 500.0f;
    // Slack given to every node box after a build, so small moves stay inside.
    constexpr float NODE_SLACK = 1.1f;
    // The sync-log category of the tree's bound changes and dumps.
    constexpr uint32_t SYNC_LOG_TREE_CULL = 0x20;

    std::vector<TreeCullClass*>& All_Trees()
    {
        static std::vector<TreeCullClass*> trees;
        return trees;
    }

    TreeCullNodeClass* New_Block()
    {
        TreeCullNodeClass* block = new TreeCullNodeClass[3];
        for (int i = 0; i < 3; ++i) block[i].BlockIndex = (int16_t)i;
        return block;
    }

    AABoxClass Union(const AABoxClass& a, const AABoxClass& b)
    {
        Vector3 lo(Min(a.Get_Min_X(), b.Get_Min_X()), Min(a.Get_Min_Y(), b.Get_Min_Y()), Min(a.Get_Min_Z(), b.Get_Min_Z()));
        Vector3 hi(Max(a.Get_Max_X(), b.Get_Max_X()), Max(a.Get_Max_Y(), b.Get_Max_Y()), Max(a.Get_Max_Z(), b.Get_Max_Z()));
        return AABoxClass(lo, hi);
    }

    bool Tree_Sync_Logging()
    {
        return Is_Sync_Logging_Enabled() && (Get_Sync_Log_Filter() & SYNC_LOG_TREE_CULL) != 0;
    }

    unsigned Bits(float x) { return QVMath::Float_Bits(x); }
}

TreeCullNodeClass::TreeCullNodeClass() : Box(Vector3(0, 0, 0), Vector3(0, 0, 0)), Parent(NULL), BlockIndex(0)
{
    Child[0] = NULL;
    Child[1] = NULL;
}

TreeCullNodeClass::~TreeCullNodeClass()
{
    QV_ASSERT(Links.empty());
}

TreeCullClass::TreeCullClass()
    : Root(NULL), ObjectCount(0), Depth(0), NeedsRebalance(false), MoveCount(0),
      MaxObjectRadius(DEFAULT_MAX_OBJECT_RADIUS), LastRebalanceTime(0.0f), DebugLogging(false)
{
    Root = New_Block();
    All_Trees().push_back(this);
}

TreeCullClass::~TreeCullClass()
{
    std::vector<TreeCullClass*>& trees = All_Trees();
    trees.erase(std::remove(trees.begin(), trees.end(), this), trees.end());
    Remove_All();
    delete[] Root;
}

void TreeCullClass::Re_Partition(const Vector3&, const Vector3&, const Vector3&, float max_object_radius)
{
    MaxObjectRadius = max_object_radius;
    Rebalance();
}

void TreeCullClass::Reset_Partition()
{
    MaxObjectRadius = DEFAULT_MAX_OBJECT_RADIUS;
    Rebalance();
}

void TreeCullClass::Remove_All()
{
    Reset_Collection();
    Collapse(Root);
    for (TreeCullLinkClass* link : Root->Links) {
        link->Get_Cull_Object()->Remove_Cull_Link(link);
        delete link;
    }
    Root->Links.clear();
    ObjectCount = 0;
    Depth = 0;
}

// ---- Node operations --------------------------------------------------------

void TreeCullClass::Add_Link(TreeCullNodeClass* node, TreeCullLinkClass* link)
{
    node->Box = Union(node->Box, link->Box);
    link->Index = (int)node->Links.size();
    node->Links.push_back(link);
    link->Node = node;

    if (link->Get_Cull_System()->Is_Debug_Logging() && Tree_Sync_Logging()) {
        std::string stack;
        Build_Call_Stack_Text(stack);
        const Vector3& c = node->Box.Center;
        const Vector3& e = node->Box.Extent;
        std::string line;
        String_Printf(line, "Bounds_Changed: %f(%8.8X), %f(%8.8X), %f(%8.8X), EXT: %f(%8.8X), %f(%8.8X), %f(%8.8X)\n%s\n",
                      c.X, Bits(c.X), c.Y, Bits(c.Y), c.Z, Bits(c.Z), e.X, Bits(e.X), e.Y, Bits(e.Y), e.Z, Bits(e.Z),
                      stack.c_str());
        Debug_Print_To_File(Get_Random_Log_File_Name(), "%s", line.c_str());
    }
}

void TreeCullClass::Remove_Link(TreeCullNodeClass* node, TreeCullLinkClass* link)
{
    std::vector<TreeCullLinkClass*>& Links = node->Links;
    int index = link->Index;
    int count = (int)Links.size();
    // A negative index names no slot either; taking it as one past the end lets the
    // check below fail without reading outside the array.
    if (index < 0) index = count;
    if ((index < count) && (Links[index] == link)) {
        TreeCullLinkClass* last = Links.back();
        Links[index] = last;
        last->Index = index;
        Links.pop_back();
    } else {
        QV_ASSERT((index < count) && (Links[index] == link));
    }
    link->Node = NULL;
}

TreeCullNodeClass* TreeCullClass::Find_Node(TreeCullNodeClass* node, const AABoxClass& box)
{
    for (int i = 0; i < 2; ++i) {
        if (node->Child[i] == NULL) continue;
        TreeCullNodeClass* found = Find_Node(node->Child[i], box);
        if (found != NULL) return found;
    }
    if (Classify_Box(node->Box, box) == CULL_INSIDE) return node;
    return NULL;
}

void TreeCullClass::Collapse(TreeCullNodeClass* node)
{
    for (int i = 0; i < 2; ++i) {
        TreeCullNodeClass* child = node->Child[i];
        if (child == NULL) continue;
        Collapse(child);
        node->Links.insert(node->Links.end(), child->Links.begin(), child->Links.end());
        child->Links.clear();
        if (child->Owns_Block()) delete[] child;
        node->Child[i] = NULL;
    }
    if (node->Parent == NULL && !node->Links.empty()) {
        node->Box = node->Links[0]->Box;
        for (TreeCullLinkClass* link : node->Links) {
            link->Node = node;
            node->Box = Union(node->Box, link->Box);
        }
    }
}

void TreeCullClass::Split_Links(TreeCullNodeClass* node, int axis, std::vector<TreeCullLinkClass*>& low,
                                std::vector<TreeCullLinkClass*>& high)
{
    std::vector<TreeCullLinkClass*> links;
    links.swap(node->Links);
    int n = (int)links.size();
    std::vector<float> keys(n);
    float smallest = 3.4028235e38f;
    float largest = -3.4028235e38f;
    for (int i = 0; i < n; ++i) {
        keys[i] = links[i]->Box.Center[axis];
        if (keys[i] < smallest) smallest = keys[i];
        if (keys[i] > largest) largest = keys[i];
    }
    if (!(largest > smallest)) largest = smallest + 1.0f;
    int half = n / 2;
    low.clear();
    high.clear();

    if (n < BUCKET_COUNT) {
        std::vector<int> order(n);
        for (int i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
        for (int i = 0; i < n; ++i) (i < half ? low : high).push_back(links[order[i]]);
        return;
    }

    // An approximate median: sixteen buckets over the key range, in arrival order.
    std::vector<TreeCullLinkClass*> buckets[BUCKET_COUNT];
    float scale = 1.0f / (largest - smallest);
    for (int i = 0; i < n; ++i) {
        float position = 16.0f * (keys[i] - smallest) * scale;
        int bucket = 0;
        if (position >= 15.0f) bucket = 15;
        else if (position > 0.0f) bucket = (int)position;
        buckets[bucket].push_back(links[i]);
    }
    int placed = 0;
    for (int b = 0; b < BUCKET_COUNT; ++b) {
        for (TreeCullLinkClass* link : buckets[b]) {
            (placed < half ? low : high).push_back(link);
            ++placed;
        }
    }
}

int TreeCullClass::Build(TreeCullNodeClass* node, TreeCullNodeClass* reference, int depth)
{
    if (depth > MAX_BUILD_DEPTH || (int)node->Links.size() < MIN_LINKS_TO_SPLIT) return 0;
    TreeCullNodeClass* const* Child = node->Child;
    QV_ASSERT(Child[0] == NULL);
    QV_ASSERT(Child[1] == NULL);

    const Vector3& extent = reference->Box.Extent;
    int axis = 2;
    if (extent.X > extent.Y && extent.X > extent.Z) axis = 0;
    else if (extent.Y > extent.Z) axis = 1;

    std::vector<TreeCullLinkClass*> halves[2];
    Split_Links(node, axis, halves[0], halves[1]);

    int d[2];
    for (int i = 0; i < 2; ++i) {
        TreeCullNodeClass* child = node->Owns_Block() ? node + i + 1 : New_Block();
        node->Child[i] = child;
        child->Parent = node;
        child->Child[0] = NULL;
        child->Child[1] = NULL;
        child->Box = halves[i][0]->Box;
        for (TreeCullLinkClass* link : halves[i]) Add_Link(child, link);
        d[i] = Build(child, node, depth + 1);
    }
    return std::max(d[0], d[1]) + 1;
}

void TreeCullClass::Scale_Boxes(TreeCullNodeClass* node, float factor)
{
    node->Box.Extent *= factor;
    for (int i = 0; i < 2; ++i) {
        if (node->Child[i] != NULL) Scale_Boxes(node->Child[i], factor);
    }
}

// ---- Objects ----------------------------------------------------------------

void TreeCullClass::Add_Object(CullObjectClass* object)
{
    TreeCullLinkClass* link = new TreeCullLinkClass(this, object);
    object->Add_Cull_Link(link);
    link->Box = object->Get_Cull_Box();
    TreeCullNodeClass* node = Find_Node(Root, link->Box);
    if (node == NULL) node = Root;
    Add_Link(node, link);
    if ((int)node->Links.size() > MAX_LINKS_PER_NODE) NeedsRebalance = true;
    ++Ob;
    ++ObjectCount;
}

void TreeCullClass::Remove_Object(CullObjectClass* object)
{
    TreeCullLinkClass* link = static_cast<TreeCullLinkClass*>(object->Find_Cull_Link(this));
    if (link == NULL) return;
    if (link->Node != NULL) Remove_Link(link->Node, link);
    object->Remove_Cull_Link(link);
    delete link;
    --Ob;
    --ObjectCount;
}

void TreeCullClass::Update_Object(CullLinkClass* cull_link, const AABoxClass& box)
{
    TreeCullLinkClass* link = static_cast<TreeCullLinkClass*>(cull_link);
    link->Box = box;
    TreeCullNodeClass* node = link->Node;
    if (node == NULL || Classify_Box(node->Box, box) == CULL_INSIDE) return;

    ++Ch;
    ++MoveCount;
    if (5 * MoveCount > ObjectCount) NeedsRebalance = true;
    Remove_Link(node, link);
    TreeCullNodeClass* target = node->Parent;
    if (target == NULL) {
        target = node;
    } else {
        while (target->Parent != NULL && Classify_Box(target->Box, box) != CULL_INSIDE) target = target->Parent;
    }
    Add_Link(target, link);
}

void TreeCullClass::Rebalance()
{
    Collapse(Root);

    std::vector<TreeCullLinkClass*> small, large;
    for (TreeCullLinkClass* link : Root->Links) {
        const Vector3& e = link->Box.Extent;
        float largest = Max(e.X, Max(e.Y, e.Z));
        (largest > MaxObjectRadius ? large : small).push_back(link);
    }
    Root->Links.clear();
    for (TreeCullLinkClass* link : small) {
        link->Index = (int)Root->Links.size();
        Root->Links.push_back(link);
    }
    if (!small.empty()) Depth = Build(Root, Root, 0);
    for (TreeCullLinkClass* link : large) {
        link->Index = (int)Root->Links.size();
        Root->Links.push_back(link);
    }
    Scale_Boxes(Root, NODE_SLACK);
    MoveCount = 0;
    ++ReB;
    NeedsRebalance = false;
}

void TreeCullClass::Service(float time)
{
    for (TreeCullClass* tree : All_Trees()) {
        if (tree->NeedsRebalance && time - tree->LastRebalanceTime > 1.0f) {
            tree->LastRebalanceTime = time;
            tree->Rebalance();
            MaxD = std::max(MaxD, tree->Depth);
        }
    }
}

// ---- Queries ----------------------------------------------------------------

void TreeCullClass::Gather_To_Collection()
{
    Reset_Collection();
    for (TreeCullLinkClass* link : Gathered) Add_To_Collection(link);
    Gathered.clear();
}

void TreeCullClass::Take_All(TreeCullNodeClass* node)
{
    if (node->Is_Empty()) return;
    Gathered.insert(Gathered.end(), node->Links.begin(), node->Links.end());
    for (int i = 0; i < 2; ++i) {
        if (node->Child[i] != NULL) Take_All(node->Child[i]);
    }
}

void TreeCullClass::Collect_Objects_In_Box(const AABoxClass& box)
{
    Gathered.clear();
    Box_Descent(Root, box, false);
    Gather_To_Collection();
    ++Bx;
}

void TreeCullClass::Box_Descent(TreeCullNodeClass* node, const AABoxClass& box, bool take_all)
{
    if (node->Is_Empty()) return;
    if (take_all) {
        Take_All(node);
        return;
    }
    int result = Classify_Box(box, node->Box);
    if (result == CULL_OUTSIDE) return;
    if (result == CULL_INSIDE) {
        Take_All(node);
        return;
    }
    const std::vector<TreeCullLinkClass*>& links = node->Links;
    for (size_t i = 0; i < links.size(); ++i) {
        if (i + 1 < links.size()) Prefetch(&links[i + 1]->Box);
        if (Classify_Box(box, links[i]->Box) != CULL_OUTSIDE) Gathered.push_back(links[i]);
    }
    for (int i = 0; i < 2; ++i) {
        if (node->Child[i] != NULL) Box_Descent(node->Child[i], box, false);
    }
}

void TreeCullClass::Frustum_Collect(const FrustumClass& frustum)
{
    Gathered.clear();
    Frustum_Descent(Root, frustum, 0, false);
    Gather_To_Collection();
    ++Fr;
}

void TreeCullClass::Frustum_Descent(TreeCullNodeClass* node, const FrustumClass& frustum, int parent_mask, bool take_all)
{
    if (node->Is_Empty()) return;
    if (take_all) {
        Take_All(node);
        return;
    }
    int mask = parent_mask;
    int result = Frustum_Classify_Box(frustum, node->Box, mask);
    if (result == CULL_OUTSIDE) return;
    if (result == CULL_INSIDE) {
        Take_All(node);
        return;
    }
    if (node->Owns_Block()) {
        Prefetch(node + 1);
        Prefetch(node + 2);
    }
    const std::vector<TreeCullLinkClass*>& links = node->Links;
    for (size_t i = 0; i < links.size(); ++i) {
        if (i + 1 < links.size()) Prefetch(&links[i + 1]->Box);
        int link_mask = mask;
        if (Frustum_Classify_Box(frustum, links[i]->Box, link_mask) != CULL_OUTSIDE) Gathered.push_back(links[i]);
    }
    for (int i = 0; i < 2; ++i) {
        if (node->Child[i] != NULL) Frustum_Descent(node->Child[i], frustum, mask, false);
    }
}

void TreeCullClass::Ray_Collect(const LineSegClass& segment)
{
    Gathered.clear();
    Ray_Descent(Root, segment);
    Gather_To_Collection();
    ++Ry;
}

void TreeCullClass::Ray_Collect_Vector(const LineSegClass& segment, std::vector<CullObjectClass*>& objects)
{
    Gathered.clear();
    Ray_Descent(Root, segment);
    for (TreeCullLinkClass* link : Gathered) objects.push_back(link->Get_Cull_Object());
    Gathered.clear();
    ++Ry;
}

void TreeCullClass::Ray_Descent(TreeCullNodeClass* node, const LineSegClass& segment)
{
    if (node->Is_Empty()) return;
    SweepResultStruct node_result;
    node_result.Set_Compute_Contact(false);
    if (!Collide_Segment_Box(segment, node->Box, &node_result)) return;
    const std::vector<TreeCullLinkClass*>& links = node->Links;
    for (size_t i = 0; i < links.size(); ++i) {
        if (i + 1 < links.size()) Prefetch(&links[i + 1]->Box);
        SweepResultStruct result;
        if (Collide_Segment_Box(segment, links[i]->Box, &result)) Gathered.push_back(links[i]);
    }
    for (int i = 0; i < 2; ++i) {
        if (node->Child[i] != NULL) Ray_Descent(node->Child[i], segment);
    }
}

void TreeCullClass::Frustum_Collect_Nodes(const FrustumClass& frustum, std::vector<TreeCullNodeClass*>& inside,
                                          std::vector<TreeCullNodeClass*>& partial)
{
    Nodes_Descent(Root, frustum, inside, partial);
}

void TreeCullClass::Nodes_Descent(TreeCullNodeClass* node, const FrustumClass& frustum,
                                  std::vector<TreeCullNodeClass*>& inside, std::vector<TreeCullNodeClass*>& partial)
{
    if (node->Is_Empty()) return;
    int mask = 0;
    int result = Frustum_Classify_Box(frustum, node->Box, mask);
    if (result == CULL_INSIDE) {
        inside.push_back(node);
        return;
    }
    if (result == CULL_OUTSIDE) return;
    bool leaf = node->Child[0] == NULL && node->Child[1] == NULL;
    // An inner node holds objects too (large ones in the root, movers filed
    // upwards); report it so its own links are tested, or they would be lost.
    if (leaf || !node->Links.empty()) partial.push_back(node);
    for (int i = 0; i < 2; ++i) {
        if (node->Child[i] != NULL) Nodes_Descent(node->Child[i], frustum, inside, partial);
    }
}

// ---- Diagnostics ------------------------------------------------------------

void TreeCullClass::Get_Statistics(std::string& text)
{
    std::vector<TreeCullClass*>& trees = All_Trees();
    int max_root = 0;
    for (TreeCullClass* tree : trees) max_root = std::max(max_root, (int)tree->Root->Links.size());
    text.clear();
    String_Printf(text, "TreeCull (%d) Ob(%d) Ry(%d) Bx(%d) Fr(%d) Ch(%d) ReB(%d) MaxD(%d) MaxR(%d)\n",
                  (int)trees.size(), Ob, Ry, Bx, Fr, Ch, ReB, MaxD, max_root);
    Ry = 0;
    Bx = 0;
    Fr = 0;
    Ch = 0;
    ReB = 0;
}

void TreeCullClass::Debug_Dump()
{
    if (!Tree_Sync_Logging()) return;
    DebugLogging = true;
    const char* file = Get_Random_Log_File_Name();
    std::string line;
    String_Printf(line, "TreeCull: OC:%d, D:%d, NR:%d, M:%d, MOR:%f(%8.8X), LS:%f(%8.8X)\n", ObjectCount, Depth,
                  (int)NeedsRebalance, MoveCount, MaxObjectRadius, Bits(MaxObjectRadius), LastRebalanceTime,
                  Bits(LastRebalanceTime));
    Debug_Print_To_File(file, "%s", line.c_str());
    for (TreeCullLinkClass* link : Root->Links) {
        const AABoxClass& box = link->Node->Box;
        const Vector3& c = box.Center;
        const Vector3& e = box.Extent;
        Debug_Print_To_File(file, "CTR: %f(%8.8X), %f(%8.8X), %f(%8.8X) EXT: %f(%8.8X), %f(%8.8X), %f(%8.8X)\n",
                            c.X, Bits(c.X), c.Y, Bits(c.Y), c.Z, Bits(c.Z), e.X, Bits(e.X), e.Y, Bits(e.Y), e.Z, Bits(e.Z));
    }
}
