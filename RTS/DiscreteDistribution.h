#pragma once
// A list of values with positive weights from which one value is drawn with a
// probability proportional to its weight (the types an object leaves behind when it
// dies, the type spawned at a map marker, a script's weighted choice).
//
// Entries keep their insertion order and store the running total of the weights, so
// a draw is one binary search. Draws take exactly one step of SyncRandom each: they
// are lock-step state, and every machine must draw from identical lists in the same
// order. A list that cannot be drawn from (empty, or a total that is not positive)
// reports and answers an empty value without touching the generator.

#include "ROZuv/Assert.h"
#include "ROZuv/Random.h"

#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class DiscreteDistribution
{
public:
    // Appends the value; a weight of 0 or less adds nothing and returns false.
    bool    Insert(const T& value, float weight);
    // The sum of the weights; 0 when empty.
    float   Get_Total_Weight() const { return Entries.empty() ? 0.0f : Entries.back().second; }
    // The weight of one entry (its running total less the one before).
    float   Get_Weight(int index) const;
    // Moves the last entry's total so its weight becomes weight; a weight of 0 or
    // less is reported and changes nothing.
    void    Set_Last_Weight(float weight);
    int32_t Get_Count() const { return static_cast<int32_t>(Entries.size()); }
    void    Reserve(int count) { Entries.reserve(static_cast<size_t>(count)); }
    const T& Get_Value(int index) const { return Entries[static_cast<size_t>(index)].first; }

    // One SyncRandom draw r in [0, total]; the entry i with total(i - 1) < r <= total(i).
    T Get_Random_Value() const;
    // The entry a draw of r selects (the search of Get_Random_Value); -1 when empty.
    int Find_Index(double r) const;

private:
    std::vector<std::pair<T, float>> Entries;   // value, running total of the weights
};

template <class T>
bool DiscreteDistribution<T>::Insert(const T& value, float weight)
{
    if (weight <= 0.0f) {
        return false;
    }
    Entries.emplace_back(value, Get_Total_Weight() + weight);
    return true;
}

template <class T>
float DiscreteDistribution<T>::Get_Weight(int index) const
{
    const size_t at = static_cast<size_t>(index);
    return at == 0 ? Entries[at].second : Entries[at].second - Entries[at - 1].second;
}

template <class T>
void DiscreteDistribution<T>::Set_Last_Weight(float weight)
{
    if (weight <= 0.0f) {
        Assert_Failed("weight <= 0.0", __FILE__, __LINE__);
        return;
    }
    if (Entries.empty()) {
        return;
    }
    const size_t last = Entries.size() - 1;
    Entries[last].second = (last == 0 ? 0.0f : Entries[last - 1].second) + weight;
}

template <class T>
int DiscreteDistribution<T>::Find_Index(double r) const
{
    if (Entries.empty()) {
        return -1;
    }
    const unsigned count = static_cast<unsigned>(Entries.size());
    unsigned lo = 0;
    unsigned hi = count - 1;
    for (;;) {
        unsigned mid  = (lo + hi) / 2;
        double   prev = mid == 0 ? 0.0 : static_cast<double>(Entries[mid - 1].second);
        if (prev >= r) {
            if (mid == 0) {
                return 0;
            }
            hi = mid - 1;
        } else if (r > static_cast<double>(Entries[mid].second)) {
            if (mid >= count - 1) {
                return static_cast<int>(count - 1);
            }
            lo = mid + 1;
        } else {
            return static_cast<int>(mid);
        }
    }
}

template <class T>
T DiscreteDistribution<T>::Get_Random_Value() const
{
    const float total = Get_Total_Weight();
    if (total <= 0.0f || Entries.empty()) {
        Assert_Failed("false", __FILE__, __LINE__);
        return T();
    }
    const float low  = total < 0.0f ? total : 0.0f;
    const float high = total > 0.0f ? total : 0.0f;
    const float r    = SyncRandom.Get(low, high);
    return Entries[static_cast<size_t>(Find_Index(r))].first;
}
