#pragma once
// Bounding-volume-tree cull system: the one the game uses (one tree per player, one
// of all collidable objects, a near and a far tree per scene).
//
// The tree is built in one pass from all objects (Rebalance) and then kept usable
// under movement by cheap local repairs: an object that leaves its node's box is
// filed higher up. Once per simulation frame Service rebuilds the trees that have
// degraded (a node past 16 objects, or more than a fifth of the objects moved since
// the last build), at most once per second of game time per tree. Objects larger
// than MaxObjectRadius stay in the root.
//
// The tree is lock-step state: every step below is deterministic, and queries
// report their hits in a fixed pre-order (a node's own links, then child 0's
// subtree, then child 1's), never in pointer or allocation order. The same sequence
// of adds, updates, removals and service times gives the same tree and results.

#include <cstdint>
#include <string>
#include <vector>

#include "ROZuv/QVMath/CullSystem.h"
#include "ROZuv/QVMath/Frustum.h"
#include "ROZuv/QVMath/LineSeg.h"

class TreeCullLinkClass;

// A node of the tree. Nodes come in blocks of three: a node that owns its block
// (slot 0) keeps its two children in slots 1 and 2, next to it in memory.
class TreeCullNodeClass
{
public:
    TreeCullNodeClass();
    // Asserts that no links are left.
    ~TreeCullNodeClass();

    bool Owns_Block() const { return BlockIndex == 0; }
    bool Is_Empty() const { return Links.empty() && Child[0] == NULL && Child[1] == NULL; }

    AABoxClass                      Box;        // contains the boxes of its links; only grows between builds
    std::vector<TreeCullLinkClass*> Links;      // objects held here
    TreeCullNodeClass*              Child[2];
    TreeCullNodeClass*              Parent;
    int16_t                         BlockIndex; // slot in its block of three; 0 owns the block
};

class TreeCullLinkClass : public CullLinkClass
{
public:
    TreeCullLinkClass(CullSystemClass* system, CullObjectClass* object)
        : CullLinkClass(system, object), Node(NULL), Index(0) {}

    TreeCullNodeClass* Node;    // the node whose Links holds this link
    int                Index;   // position in that node's Links
    AABoxClass         Box;     // the object's box, kept current by Update_Object
};

class TreeCullClass : public CullSystemClass
{
public:
    TreeCullClass();
    ~TreeCullClass() override;

    // The grid's signature: the tree keeps only the radius, then rebuilds.
    void Re_Partition(const Vector3& min, const Vector3& max, const Vector3& cell_size, float max_object_radius);
    void Reset_Partition();
    // Deletes every link; the tree is a single root again.
    void Remove_All();

    void Add_Object(CullObjectClass* object) override;
    void Remove_Object(CullObjectClass* object) override;
    bool Is_Debug_Logging() const override { return DebugLogging; }
    void Update_Object(CullLinkClass* link, const AABoxClass& box) override;

    // Collapses the tree and builds it anew from all objects.
    void Rebalance();
    // Rebuilds each tree that needs it, at most once a second of game time.
    static void Service(float time);

    // Every object whose box is not outside the query box / frustum, or that the
    // segment enters before its end or starts in.
    void Collect_Objects_In_Box(const AABoxClass& box);
    void Frustum_Collect(const FrustumClass& frustum);
    void Ray_Collect(const LineSegClass& segment);
    void Ray_Collect_Vector(const LineSegClass& segment, std::vector<CullObjectClass*>& objects);
    // Nodes wholly inside (their whole subtree is visible) and nodes partly inside
    // whose own links the caller must test: the overlapping leaves, and the
    // overlapping inner nodes that hold links.
    void Frustum_Collect_Nodes(const FrustumClass& frustum, std::vector<TreeCullNodeClass*>& inside,
                               std::vector<TreeCullNodeClass*>& partial);

    // One line over all trees; resets the query, move and rebuild counters.
    static void Get_Statistics(std::string& text);
    // Writes the tree's state to the synchronisation log when sync logging with
    // bit 0x20 is on, and turns on logging of node bound changes.
    void Debug_Dump();

    TreeCullNodeClass* Get_Root() const { return Root; }
    int   Get_Object_Count() const { return ObjectCount; }
    int   Get_Depth() const { return Depth; }
    bool  Get_Needs_Rebalance() const { return NeedsRebalance; }
    int   Get_Move_Count() const { return MoveCount; }
    float Get_Max_Object_Radius() const { return MaxObjectRadius; }

    // Class-wide counters.
    static int Ob;      // objects in all trees
    static int Ry;      // segment queries
    static int Bx;      // box queries
    static int Fr;      // frustum queries
    static int Ch;      // objects that left their node
    static int ReB;     // rebuilds
    static int MaxD;    // deepest tree seen by Service

    // Links held by a node with more than this make the tree rebuild.
    static const int MAX_LINKS_PER_NODE = 16;

private:
    void Add_Link(TreeCullNodeClass* node, TreeCullLinkClass* link);
    void Remove_Link(TreeCullNodeClass* node, TreeCullLinkClass* link);
    TreeCullNodeClass* Find_Node(TreeCullNodeClass* node, const AABoxClass& box);
    void Collapse(TreeCullNodeClass* node);
    void Split_Links(TreeCullNodeClass* node, int axis, std::vector<TreeCullLinkClass*>& low,
                     std::vector<TreeCullLinkClass*>& high);
    int  Build(TreeCullNodeClass* node, TreeCullNodeClass* reference, int depth);
    void Scale_Boxes(TreeCullNodeClass* node, float factor);

    void Box_Descent(TreeCullNodeClass* node, const AABoxClass& box, bool take_all);
    void Frustum_Descent(TreeCullNodeClass* node, const FrustumClass& frustum, int parent_mask, bool take_all);
    void Ray_Descent(TreeCullNodeClass* node, const LineSegClass& segment);
    void Nodes_Descent(TreeCullNodeClass* node, const FrustumClass& frustum, std::vector<TreeCullNodeClass*>& inside,
                       std::vector<TreeCullNodeClass*>& partial);
    void Take_All(TreeCullNodeClass* node);
    void Gather_To_Collection();

    TreeCullNodeClass* Root;
    int                ObjectCount;         // "OC"
    int                Depth;               // "D": depth returned by the last build
    bool               NeedsRebalance;      // "NR"
    int                MoveCount;           // "M": objects that left their node since the last build
    float              MaxObjectRadius;     // "MOR": larger objects stay in the root
    float              LastRebalanceTime;   // "LS"
    bool               DebugLogging;        // node bound changes go to the sync log

    std::vector<TreeCullLinkClass*> Gathered;   // scratch: hits of the running query
};
