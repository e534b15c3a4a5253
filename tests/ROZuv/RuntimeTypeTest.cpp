#include "ROZuv/RuntimeType.h"

#include <gtest/gtest.h>

namespace {

// A small family: Base <- Middle <- Leaf, and an unrelated Other, each with its record.
class Base
{
public:
    static const RuntimeTypeStruct RuntimeType;
    virtual ~Base() = default;
    virtual const RuntimeTypeStruct* Get_Runtime_Type() const { return &RuntimeType; }
};

class Middle : public Base
{
public:
    static const RuntimeTypeStruct RuntimeType;
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
};

// Not first in its bases, so the conversion has to adjust the pointer.
class Padding
{
public:
    virtual ~Padding() = default;
    int Data[3] = {};
};

class Leaf : public Padding, public Middle
{
public:
    static const RuntimeTypeStruct RuntimeType;
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
};

class Other : public Base
{
public:
    static const RuntimeTypeStruct RuntimeType;
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
};

constinit const RuntimeTypeStruct Base::RuntimeType = {"Base", nullptr};
constinit const RuntimeTypeStruct Middle::RuntimeType = {"Middle", &Base::RuntimeType};
constinit const RuntimeTypeStruct Leaf::RuntimeType = {"Leaf", &Middle::RuntimeType};
constinit const RuntimeTypeStruct Other::RuntimeType = {"Other", &Base::RuntimeType};

// Hides the objects' real classes from the optimiser, as a real caller's pointers are;
// otherwise it warns about the down-casts of the branches that never run.
[[gnu::noinline]] Base* Opaque(Base* object)
{
    return object;
}

} // namespace

TEST(RuntimeTypeTest, IsDerivedTypeWalksParentLinks)
{
    EXPECT_TRUE(Is_Derived_Type(&Leaf::RuntimeType, &Leaf::RuntimeType)) << "a class is itself";
    EXPECT_TRUE(Is_Derived_Type(&Leaf::RuntimeType, &Middle::RuntimeType));
    EXPECT_TRUE(Is_Derived_Type(&Leaf::RuntimeType, &Base::RuntimeType));
    EXPECT_FALSE(Is_Derived_Type(&Middle::RuntimeType, &Leaf::RuntimeType)) << "never downwards";
    EXPECT_FALSE(Is_Derived_Type(&Leaf::RuntimeType, &Other::RuntimeType)) << "siblings differ";
    EXPECT_FALSE(Is_Derived_Type(nullptr, &Base::RuntimeType));

    // Records are told apart by identity, not by name.
    const RuntimeTypeStruct impostor = {"Middle", &Base::RuntimeType};
    EXPECT_FALSE(Is_Derived_Type(&Leaf::RuntimeType, &impostor));
}

TEST(RuntimeTypeTest, IsTypeAndDynamicCast)
{
    Leaf leaf;
    Middle middle;
    Other other;
    Base* as_leaf = Opaque(&leaf);
    Base* as_middle = Opaque(&middle);
    Base* as_other = Opaque(&other);
    Base* none = Opaque(nullptr);

    EXPECT_TRUE(QV_Is_Type<Middle>(as_leaf));
    EXPECT_TRUE(QV_Is_Type<Leaf>(as_leaf));
    EXPECT_FALSE(QV_Is_Type<Leaf>(as_middle));
    EXPECT_FALSE(QV_Is_Type<Middle>(as_other));
    EXPECT_FALSE(QV_Is_Type<Base>(none));

    EXPECT_EQ(QV_Dynamic_Cast<Leaf>(none), nullptr);
    EXPECT_EQ(QV_Dynamic_Cast<Leaf>(as_leaf), &leaf) << "the pointer is adjusted to the class";
    EXPECT_EQ(QV_Dynamic_Cast<Middle>(as_middle), &middle);
    EXPECT_EQ(QV_Dynamic_Cast<Leaf>(as_middle), nullptr) << "a base-class object is not a Leaf";
    EXPECT_EQ(QV_Dynamic_Cast<Other>(as_leaf), nullptr);

    const Base* constant = Opaque(&leaf);
    const Leaf* constant_leaf = QV_Dynamic_Cast<Leaf>(constant);
    EXPECT_EQ(constant_leaf, &leaf);
}
