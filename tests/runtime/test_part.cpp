#include <gtest/gtest.h>

#include "runtime/Object.hpp"

using runtime::make;
using runtime::Part;
using runtime::Ref;

namespace {

int gone = 0;  // owners deleted

struct Inner : runtime::Object {
    int v = 0;
};

struct Owner : runtime::Object {
    ~Owner() override { ++gone; }
    Part<Inner> a{this};
    Part<Inner> b{this};
};

class PartTest : public ::testing::Test {
protected:
    void SetUp() override { gone = 0; }
};

}  // namespace

TEST_F(PartTest, AnEmbeddedPartIsCountedThroughItsOwner) {
    Ref<Owner> o = make<Owner>();
    EXPECT_TRUE(o->a.get()->isPart());
    EXPECT_EQ(o->refCount(), 1);
    Ref<Inner> held = o->a;  // holding the part holds the owner
    EXPECT_EQ(o->refCount(), 2);
    o = nullptr;
    EXPECT_EQ(gone, 0);
    held->v = 3;
    held = nullptr;
    EXPECT_EQ(gone, 1);
}

TEST_F(PartTest, AnotherObjectIsCountedUntilTheFieldLetsGo) {
    Ref<Inner> f = make<Inner>();
    Ref<Owner> o = make<Owner>();
    o->a = f;
    EXPECT_EQ(o->a.get(), f.get());
    EXPECT_EQ(f->refCount(), 2);
    o->a = f;  // the same again changes nothing
    EXPECT_EQ(f->refCount(), 2);
    o->a = nullptr;
    EXPECT_FALSE(o->a);
    EXPECT_EQ(f->refCount(), 1);
    o->a = f;
    o->a.repoint();  // back to the embedded one
    EXPECT_EQ(f->refCount(), 1);
    EXPECT_TRUE(o->a.get()->isPart());
    o->a = f;
    o = nullptr;  // the owner's field lets go as it goes
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(f->refCount(), 1);
}

TEST_F(PartTest, APartOfTheSameOwnerIsHeldWithoutACount) {
    Ref<Owner> o = make<Owner>();
    o->a = o->b.get();
    o->b = o->a;  // b's own object still
    EXPECT_EQ(o->refCount(), 1);  // no cycle through itself
    o->a->v = 5;
    EXPECT_EQ(o->b->v, 5);  // one object behind both fields
    o = nullptr;
    EXPECT_EQ(gone, 1);
}

TEST_F(PartTest, APartOfAnotherOwnerCountsThatOwner) {
    Ref<Owner> first = make<Owner>();
    Ref<Owner> second = make<Owner>();
    first->a = second->b;
    EXPECT_EQ(second->refCount(), 2);
    second = nullptr;
    EXPECT_EQ(gone, 0);  // kept by first's field
    first->a = nullptr;
    EXPECT_EQ(gone, 1);
    first = nullptr;
    EXPECT_EQ(gone, 2);
}
