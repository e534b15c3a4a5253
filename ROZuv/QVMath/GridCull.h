#pragma once
// Uniform-grid cull system. Space between a minimum and a maximum corner is cut into
// equal cells; each object is filed in the one cell that holds its box centre, and
// objects too large for the grid (a half extent above MaxObjectRadius) or centred
// outside it go to cell 0, the overflow cell, which every query searches object by
// object. Queries halve cell ranges along their longest axis until one box test
// decides a whole range. The game itself culls with the tree; the grid answers the
// same queries and reports its statistics line.

#include <string>
#include <vector>

#include "ROZuv/QVMath/CullSystem.h"
#include "ROZuv/QVMath/Frustum.h"
#include "ROZuv/QVMath/LineSeg.h"

class GridCullLinkClass : public CullLinkClass
{
public:
    GridCullLinkClass(CullSystemClass* system, CullObjectClass* object)
        : CullLinkClass(system, object), Next(NULL), Prev(NULL), CellIndex(-1) {}

    GridCullLinkClass* Next;    // neighbours in the cell's list
    GridCullLinkClass* Prev;
    int                CellIndex;   // -1 until first filed
};

// Cell coordinates; Max is exclusive.
struct CellRangeStruct
{
    int Min[3];
    int Max[3];
};

class GridCullClass : public CullSystemClass
{
public:
    GridCullClass();
    ~GridCullClass() override;

    // Re-files every object for the new layout.
    void Re_Partition(const Vector3& min, const Vector3& max, const Vector3& cell_size, float max_object_radius);
    // Deletes every link and frees the cells; Re_Partition before adding again.
    void Remove_All();

    void Add_Object(CullObjectClass* object) override;
    void Remove_Object(CullObjectClass* object) override;
    void Update_Object(CullLinkClass* link, const AABoxClass& box) override;

    // Every object whose box is not outside the query box.
    void Box_Collect(const AABoxClass& box);
    // Every object whose box the segment enters before its end or starts in.
    void Ray_Collect(const LineSegClass& segment);
    // The same hits appended to the caller's vector; the collection is left alone.
    void Ray_Collect_Vector(const LineSegClass& segment, std::vector<CullObjectClass*>& objects);
    // Every object whose box is not outside the frustum.
    void Frustum_Collect(const FrustumClass& frustum);
    // The overflow cell's objects; returns how many.
    int  Collect_Global_Objects();

    int  Get_Total_Cells() const { return TotalCells; }
    int  Get_Object_Count() const { return ObjectCount; }
    int  Cell_Index_For_Box(const AABoxClass& box) const;

    // One line over all grids; resets the query and move counters.
    static void Get_Statistics(std::string& text);

    // Class-wide counters.
    static int Ob;      // objects filed in all grids
    static int Ry;      // segment queries
    static int Bx;      // box queries
    static int Fr;      // frustum queries
    static int Ch;      // moves into a regular cell
    static int ChU;     // moves into the overflow cell

private:
    void     Free_Cells();
    void     Link_To_Cell(GridCullLinkClass* link, int index);
    void     Unlink_From_Cell(GridCullLinkClass* link);
    bool     Cell_Range_For_Box(CellRangeStruct& range, const AABoxClass& box) const;
    AABoxClass Cell_Range_To_Box(const CellRangeStruct& range) const;
    static bool Split_Range(const CellRangeStruct& range, CellRangeStruct& first, CellRangeStruct& second);
    int      Cell_Index(int x, int y, int z) const { return 1 + x + CellCount[0] * (y + CellCount[1] * z); }
    void     Collect_Range(const CellRangeStruct& range);

    void     Box_Range(const CellRangeStruct& range, const AABoxClass& box);
    void     Box_Cell(int index, const AABoxClass& box);
    // The segment query's steps; hits go to objects, or to the collection when null.
    void     Ray_Search(const LineSegClass& segment, std::vector<CullObjectClass*>* objects);
    void     Ray_Range(const CellRangeStruct& range, const LineSegClass& segment);
    void     Ray_Cell(int index, const LineSegClass& segment);
    void     Frustum_Range(const CellRangeStruct& range, const FrustumClass& frustum, int mask);
    void     Frustum_Cell(int index, const FrustumClass& frustum, int mask);
    void     Ray_Hit(GridCullLinkClass* link);

    GridCullLinkClass** Grid;           // TotalCells list heads; null while unallocated
    Vector3             Origin;         // the minimum corner
    Vector3             CellSize;
    Vector3             InvCellSize;
    int                 CellCount[3];
    int                 TotalCells;     // product of CellCount plus the overflow cell
    float               MaxObjectRadius;
    int                 ObjectCount;

    // While a segment query runs: where hits go instead of the collection.
    std::vector<CullObjectClass*>* RayHitVector;
};
