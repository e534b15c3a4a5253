#include "ROZuv/QVMath/GridCull.h"

#include <algorithm>
#include <cmath>

#include "ROZuv/Assert.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/StringHelpers.h"

int GridCullClass::Ob = 0;
int GridCullClass::Ry = 0;
int GridCullClass::Bx = 0;
int GridCullClass::Fr = 0;
int GridCullClass::Ch = 0;
int GridCullClass::ChU = 0;

namespace
{
    std::vector<GridCullClass*>& All_Grids()
    {
        static std::vector<GridCullClass*> grids;
        return grids;
    }

    // floor((value - origin) * inverse) clamped to [low, high] before the
    // conversion, so a huge or non-numeric query never overflows the integer.
    int Cell_Coordinate(float value, float origin, float inverse, int low, int high)
    {
        float cell = std::floor((value - origin) * inverse);
        if (!(cell >= (float)low)) return low;      // NaN included
        if (cell > (float)high) return high;
        return (int)cell;
    }
}

GridCullClass::GridCullClass()
    : Grid(NULL), Origin(0.0f, 0.0f, 0.0f), CellSize(0.0f, 0.0f, 0.0f), InvCellSize(0.0f, 0.0f, 0.0f),
      TotalCells(0), MaxObjectRadius(0.0f), ObjectCount(0), RayHitVector(NULL)
{
    CellCount[0] = CellCount[1] = CellCount[2] = 0;
    Re_Partition(Vector3(-10.0f, -10.0f, -50.0f), Vector3(5000.0f, 5000.0f, 150.0f), Vector3(100.0f, 100.0f, 200.0f), 50.0f);
    All_Grids().push_back(this);
}

GridCullClass::~GridCullClass()
{
    std::vector<GridCullClass*>& grids = All_Grids();
    grids.erase(std::remove(grids.begin(), grids.end(), this), grids.end());
    QV_ASSERT(ObjectCount == 0);
    Free_Cells();
}

void GridCullClass::Free_Cells()
{
    if (Grid == NULL) return;
    for (int i = 0; i < TotalCells; ++i) {
        QV_ASSERT(Grid[i] == NULL);
    }
    delete[] Grid;
    Grid = NULL;
}

void GridCullClass::Re_Partition(const Vector3& min, const Vector3& max, const Vector3& cell_size, float max_object_radius)
{
    // The collection list holds every link while the cells are rebuilt.
    Reset_Collection();
    if (ObjectCount > 0 && Grid != NULL) {
        for (int i = 0; i < TotalCells; ++i) {
            while (Grid[i] != NULL) {
                GridCullLinkClass* link = Grid[i];
                Grid[i] = link->Next;
                link->Next = NULL;
                link->Prev = NULL;
                Add_To_Collection(link);
            }
        }
    }
    Free_Cells();

    Origin = min;
    CellSize = cell_size;
    InvCellSize.Set(1.0f / cell_size.X, 1.0f / cell_size.Y, 1.0f / cell_size.Z);
    MaxObjectRadius = max_object_radius;
    Vector3 extent = max - min;
    for (int axis = 0; axis < 3; ++axis) {
        float cells = std::floor(extent[axis] * InvCellSize[axis]);
        // A layout beyond a million cells per axis is a caller's error; keep the
        // conversion defined.
        if (!(cells >= 0.0f)) cells = 0.0f;
        if (cells > 1000000.0f) cells = 1000000.0f;
        CellCount[axis] = (int)cells + 1;
    }
    TotalCells = CellCount[0] * CellCount[1] * CellCount[2] + 1;
    QV_ASSERT(Grid == NULL);
    Grid = new GridCullLinkClass*[TotalCells];
    for (int i = 0; i < TotalCells; ++i) Grid[i] = NULL;

    CullLinkClass* link = Get_First_Collected();
    while (link != NULL) {
        CullLinkClass* next = link->NextCollected;
        GridCullLinkClass* grid_link = static_cast<GridCullLinkClass*>(link);
        Link_To_Cell(grid_link, Cell_Index_For_Box(grid_link->Get_Cull_Object()->Get_Cull_Box()));
        link = next;
    }
    Reset_Collection();
}

void GridCullClass::Remove_All()
{
    Reset_Collection();
    if (Grid != NULL) {
        for (int i = 0; i < TotalCells; ++i) {
            while (Grid[i] != NULL) {
                GridCullLinkClass* link = Grid[i];
                Unlink_From_Cell(link);
                link->Get_Cull_Object()->Remove_Cull_Link(link);
                delete link;
                --ObjectCount;
            }
        }
    }
    QV_ASSERT(ObjectCount == 0);
    ObjectCount = 0;
    Free_Cells();
}

void GridCullClass::Add_Object(CullObjectClass* object)
{
    GridCullLinkClass* link = new GridCullLinkClass(this, object);
    object->Add_Cull_Link(link);
    Link_To_Cell(link, Cell_Index_For_Box(object->Get_Cull_Box()));
    ++ObjectCount;
    ++Ob;
}

void GridCullClass::Remove_Object(CullObjectClass* object)
{
    GridCullLinkClass* link = static_cast<GridCullLinkClass*>(object->Find_Cull_Link(this));
    if (link == NULL) return;
    Unlink_From_Cell(link);
    object->Remove_Cull_Link(link);
    delete link;
    --ObjectCount;
    --Ob;
}

void GridCullClass::Update_Object(CullLinkClass* cull_link, const AABoxClass& box)
{
    GridCullLinkClass* link = static_cast<GridCullLinkClass*>(cull_link);
    int index = Cell_Index_For_Box(box);
    if (index == link->CellIndex) return;
    Unlink_From_Cell(link);
    Link_To_Cell(link, index);
    if (index != 0) ++Ch;
    else ++ChU;
}

int GridCullClass::Cell_Index_For_Box(const AABoxClass& box) const
{
    float largest = Max(box.Extent.X, Max(box.Extent.Y, box.Extent.Z));
    if (largest > MaxObjectRadius) return 0;
    int cell[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Decided in float, so a centre far outside never reaches the conversion.
        float c = std::floor((box.Center[axis] - Origin[axis]) * InvCellSize[axis]);
        if (!(c >= 0.0f) || !(c < (float)CellCount[axis])) return 0;
        cell[axis] = (int)c;
    }
    return Cell_Index(cell[0], cell[1], cell[2]);
}

void GridCullClass::Link_To_Cell(GridCullLinkClass* link, int index)
{
    QV_ASSERT(link->Prev == NULL);
    QV_ASSERT(link->Next == NULL);
    link->CellIndex = index;
    link->Prev = NULL;
    link->Next = Grid[index];
    if (Grid[index] != NULL) Grid[index]->Prev = link;
    Grid[index] = link;
}

void GridCullClass::Unlink_From_Cell(GridCullLinkClass* link)
{
    if (Grid[link->CellIndex] == link) Grid[link->CellIndex] = link->Next;
    if (link->Prev != NULL) link->Prev->Next = link->Next;
    if (link->Next != NULL) link->Next->Prev = link->Prev;
    link->Next = NULL;
    link->Prev = NULL;
}

bool GridCullClass::Cell_Range_For_Box(CellRangeStruct& range, const AABoxClass& box) const
{
    bool non_empty = true;
    for (int axis = 0; axis < 3; ++axis) {
        float low = box.Center[axis] - box.Extent[axis] - MaxObjectRadius;
        float high = box.Center[axis] + box.Extent[axis] + MaxObjectRadius;
        range.Min[axis] = Cell_Coordinate(low, Origin[axis], InvCellSize[axis], 0, CellCount[axis]);
        // The +1 is applied on the float side, clamped to the same range.
        float high_cell = std::floor((high - Origin[axis]) * InvCellSize[axis]) + 1.0f;
        if (!(high_cell >= 0.0f)) range.Max[axis] = 0;
        else if (high_cell > (float)CellCount[axis]) range.Max[axis] = CellCount[axis];
        else range.Max[axis] = (int)high_cell;
        if (!(range.Min[axis] < range.Max[axis])) non_empty = false;
    }
    return non_empty;
}

AABoxClass GridCullClass::Cell_Range_To_Box(const CellRangeStruct& range) const
{
    Vector3 low, high;
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = Origin[axis] + CellSize[axis] * (float)range.Min[axis] - MaxObjectRadius;
        high[axis] = Origin[axis] + CellSize[axis] * (float)range.Max[axis] + MaxObjectRadius;
    }
    return AABoxClass(low, high);
}

bool GridCullClass::Split_Range(const CellRangeStruct& range, CellRangeStruct& first, CellRangeStruct& second)
{
    int size[3] = { range.Max[0] - range.Min[0], range.Max[1] - range.Min[1], range.Max[2] - range.Min[2] };
    int axis = 0;
    if (size[0] < size[1]) axis = 1;
    if (size[axis] < size[2]) axis = 2;
    if (size[axis] <= 1) return false;
    first = range;
    second = range;
    int half = size[axis] / 2;
    first.Max[axis] = range.Min[axis] + half;
    second.Min[axis] = range.Min[axis] + half;
    return true;
}

void GridCullClass::Collect_Range(const CellRangeStruct& range)
{
    for (int x = range.Min[0]; x < range.Max[0]; ++x) {
        for (int y = range.Min[1]; y < range.Max[1]; ++y) {
            for (int z = range.Min[2]; z < range.Max[2]; ++z) {
                for (GridCullLinkClass* link = Grid[Cell_Index(x, y, z)]; link != NULL; link = link->Next) {
                    Add_To_Collection(link);
                }
            }
        }
    }
}

void GridCullClass::Box_Collect(const AABoxClass& box)
{
    ProfileScopeClass scope("GridCullClass::Box_Collect");
    Reset_Collection();
    CellRangeStruct range;
    if (Cell_Range_For_Box(range, box)) Box_Range(range, box);
    {
        ProfileScopeClass global_scope("Box collect global objects");
        Box_Cell(0, box);
    }
    ++Bx;
}

void GridCullClass::Box_Range(const CellRangeStruct& range, const AABoxClass& box)
{
    int result = Classify_Box(box, Cell_Range_To_Box(range));
    if (result == CULL_OUTSIDE) return;
    if (result == CULL_INSIDE) {
        Collect_Range(range);
        return;
    }
    CellRangeStruct first, second;
    if (Split_Range(range, first, second)) {
        Box_Range(first, box);
        Box_Range(second, box);
    } else {
        Box_Cell(Cell_Index(range.Min[0], range.Min[1], range.Min[2]), box);
    }
}

void GridCullClass::Box_Cell(int index, const AABoxClass& box)
{
    for (GridCullLinkClass* link = Grid[index]; link != NULL; link = link->Next) {
        if (Classify_Box(box, link->Get_Cull_Object()->Get_Cull_Box()) != CULL_OUTSIDE) Add_To_Collection(link);
    }
}

void GridCullClass::Ray_Collect(const LineSegClass& segment)
{
    ProfileScopeClass scope("GridCullClass::Ray_Collect");
    Reset_Collection();
    Ray_Search(segment, NULL);
}

void GridCullClass::Ray_Collect_Vector(const LineSegClass& segment, std::vector<CullObjectClass*>& objects)
{
    ProfileScopeClass scope("GridCullClass::Ray_Collect_Vector");
    Ray_Search(segment, &objects);
}

void GridCullClass::Ray_Search(const LineSegClass& segment, std::vector<CullObjectClass*>* objects)
{
    RayHitVector = objects;
    CellRangeStruct range;
    if (Cell_Range_For_Box(range, AABoxClass(segment.P0, segment.P1))) Ray_Range(range, segment);
    {
        ProfileScopeClass global_scope("Ray collect global objects");
        Ray_Cell(0, segment);
    }
    RayHitVector = NULL;
    ++Ry;
}

void GridCullClass::Ray_Range(const CellRangeStruct& range, const LineSegClass& segment)
{
    SweepResultStruct result;
    if (!Collide_Segment_Box(segment, Cell_Range_To_Box(range), &result)) return;
    CellRangeStruct first, second;
    if (Split_Range(range, first, second)) {
        Ray_Range(first, segment);
        Ray_Range(second, segment);
    } else {
        Ray_Cell(Cell_Index(range.Min[0], range.Min[1], range.Min[2]), segment);
    }
}

void GridCullClass::Ray_Cell(int index, const LineSegClass& segment)
{
    SweepResultStruct result;
    for (GridCullLinkClass* link = Grid[index]; link != NULL; link = link->Next) {
        result.Fraction = 1.0f;
        if (Collide_Segment_Box(segment, link->Get_Cull_Object()->Get_Cull_Box(), &result)) Ray_Hit(link);
    }
}

void GridCullClass::Ray_Hit(GridCullLinkClass* link)
{
    if (RayHitVector != NULL) RayHitVector->push_back(link->Get_Cull_Object());
    else Add_To_Collection(link);
}

void GridCullClass::Frustum_Collect(const FrustumClass& frustum)
{
    Reset_Collection();
    CellRangeStruct range;
    for (int axis = 0; axis < 3; ++axis) {
        range.Min[axis] = 0;
        range.Max[axis] = CellCount[axis];
    }
    Frustum_Range(range, frustum, 0);
    Frustum_Cell(0, frustum, 0);
    ++Fr;
}

void GridCullClass::Frustum_Range(const CellRangeStruct& range, const FrustumClass& frustum, int mask)
{
    int result = Frustum_Classify_Box(frustum, Cell_Range_To_Box(range), mask);
    if (result == CULL_OUTSIDE) return;
    if (result == CULL_INSIDE) {
        Collect_Range(range);
        return;
    }
    CellRangeStruct first, second;
    if (Split_Range(range, first, second)) {
        Frustum_Range(first, frustum, mask);
        Frustum_Range(second, frustum, mask);
    } else {
        Frustum_Cell(Cell_Index(range.Min[0], range.Min[1], range.Min[2]), frustum, mask);
    }
}

void GridCullClass::Frustum_Cell(int index, const FrustumClass& frustum, int mask)
{
    for (GridCullLinkClass* link = Grid[index]; link != NULL; link = link->Next) {
        int link_mask = mask;
        if (Frustum_Classify_Box(frustum, link->Get_Cull_Object()->Get_Cull_Box(), link_mask) != CULL_OUTSIDE) {
            Add_To_Collection(link);
        }
    }
}

int GridCullClass::Collect_Global_Objects()
{
    Reset_Collection();
    int count = 0;
    for (GridCullLinkClass* link = Grid[0]; link != NULL; link = link->Next) {
        Add_To_Collection(link);
        ++count;
    }
    return count;
}

void GridCullClass::Get_Statistics(std::string& text)
{
    std::vector<GridCullClass*>& grids = All_Grids();
    int max_overflow = 0;
    std::vector<int> counts;
    long long filled_total = 0;
    long long cell_total = 0;
    for (GridCullClass* grid : grids) {
        if (grid->Grid == NULL) continue;
        int filled = 0;
        for (int i = 0; i < grid->TotalCells; ++i) {
            int count = 0;
            for (GridCullLinkClass* link = grid->Grid[i]; link != NULL; link = link->Next) ++count;
            if (count == 0) continue;
            ++filled;
            if (i == 0) max_overflow = std::max(max_overflow, count);
            else counts.push_back(count);
        }
        if (filled > 0) {
            filled_total += filled;
            cell_total += grid->TotalCells;
        }
    }
    float filled_percent = cell_total > 0 ? 100.0f * (float)filled_total / (float)cell_total : 0.0f;
    int median = 0;
    int maximum = 0;
    if (!counts.empty()) {
        std::sort(counts.begin(), counts.end());
        maximum = counts.back();
        median = counts[counts.size() / 2];
    }
    text.clear();
    String_Printf(text, "GridCull (%d) Ob(%d) Ry(%d) Bx(%d) Fr(%d) Ch(%d) ChU(%d) Med(%d) Max(%d) MaxU(%d) Filled(%.1f%%)\n",
                  (int)grids.size(), Ob, Ry, Bx, Fr, Ch, ChU, median, maximum, max_overflow, filled_percent);
    Ry = 0;
    Bx = 0;
    Fr = 0;
    Ch = 0;
    ChU = 0;
}
