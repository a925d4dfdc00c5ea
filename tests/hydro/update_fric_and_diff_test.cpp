// Bottom friction and eddy viscosity.
#include <gtest/gtest.h>

#include <cmath>

#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/constants.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

const double g = gravity;

TEST(FrictionCoefficient, ManningWithTheShallowWaterEnhancement)
{
    const double n = 0.025;
    // 0.05 m deep, no walls: g n^2 / 0.05^0.333 (1 + e^-0.5), each stage rounded to single.
    const float base = static_cast<float>(g * n * n / std::pow(0.05, double(0.333f)));
    EXPECT_EQ(friction_coefficient(0.05, n, 100.0, 0, false, 0.0, nullptr),
              static_cast<float>(base * (1.0 + std::exp(-0.5))));
    // 1 m and deeper: the enhancement has reached its floor 1 + e^-10.
    EXPECT_EQ(friction_coefficient(1.0, n, 100.0, 0, false, 0.0, nullptr),
              static_cast<float>(static_cast<float>(g * n * n) * (1.0 + std::exp(-10.0))));
    EXPECT_EQ(friction_coefficient(3.0, n, 100.0, 0, false, 0.0, nullptr),
              static_cast<float>(static_cast<float>(g * n * n / std::pow(3.0, double(0.333f))) *
                                 (1.0 + std::exp(-10.0))));
    // A dry face is floored, not divided by zero.
    EXPECT_TRUE(std::isfinite(friction_coefficient(0.0, n, 100.0, 0, false, 0.0, nullptr)));
}

TEST(FrictionCoefficient, VegetationAddsStemDragOverTheSubmergedHeight)
{
    const Vegetation vegetation{0.75 * 0.5 * 0.0064, 1.0};
    const double stems = 200.0;
    const float bare = friction_coefficient(0.5, 0.02, 100.0, 0, false, 0.0, nullptr);
    // Stems taller than the water (hv > R): Kv N R.
    EXPECT_FLOAT_EQ(friction_coefficient(0.5, 0.02, 100.0, 0, false, stems, &vegetation),
                    static_cast<float>(bare + vegetation.coefficient * stems * 0.5));
    // Submerged stems: Kv N hv^2 / R.
    const float bare_deep = friction_coefficient(4.0, 0.02, 100.0, 0, false, 0.0, nullptr);
    EXPECT_FLOAT_EQ(friction_coefficient(4.0, 0.02, 100.0, 0, false, stems, &vegetation),
                    static_cast<float>(bare_deep + vegetation.coefficient * stems * 1.0 / 4.0));
}

TEST(FrictionCoefficient, OneCellWideChannelHasFourWallsOnItsXFaces)
{
    // Row 2 of a 6 x 3 grid is water, rows 1 and 3 land: every x-face inside the channel has land
    // on both flanks of both its cells.
    test::BasinSpec desc;
    desc.nx = 6;
    desc.ny = 3;
    desc.depth = [](double, double) { return 2.0; };
    desc.land = [](int, int iy) { return iy != 2; };
    desc.manning_n = 0.03;
    Model m = test::make_basin(desc);
    update_fric_and_diff(m);
    const double width = 100.0, h = 2.0, n = double(0.03f); // the grid holds Manning n in single precision
    const double radius = width * h / (width + 2.0 * h);    // W H / (W + 0.5 * 4 * H)
    const float expected = static_cast<float>(
        static_cast<float>(g * n * n / std::pow(radius, double(0.333f))) * (1.0 + std::exp(-10.0)));
    for (int i = 2; i <= m.cells.ncells; ++i) {
        EXPECT_EQ(m.hydro.walls(i)[0], 4) << "cell " << i;
        EXPECT_EQ(m.hydro.cfx(i), expected) << "cell " << i;
    }
    // Without wall friction the face depth itself is the radius.
    m.settings.use_wall_friction_terms = false;
    update_fric_and_diff(m);
    EXPECT_EQ(m.hydro.cfx(3), friction_coefficient(h, n, width, 0, false, 0.0, nullptr));
}

TEST(WallCount, TheOuterEdgeOfTheGridIsNotAWall)
{
    // A fully wet 3 x 3 basin: the edges of the grid rectangle are open, not walls.
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    const Model m = test::make_basin(desc);
    for (int i = 1; i <= m.cells.ncells; ++i) {
        EXPECT_EQ(m.hydro.walls(i)[0], 0) << "cell " << i;
        EXPECT_EQ(m.hydro.walls(i)[1], 0) << "cell " << i;
    }
}

// A 7 x 7 basin, 3 m deep, Manning 0.02, with a shear current u = a y on every face (v = 0).
Model sheared_basin(double a)
{
    test::BasinSpec desc;
    desc.nx = 7;
    desc.ny = 7;
    desc.depth = [](double, double) { return 3.0; };
    desc.manning_n = 0.02;
    Model m = test::make_basin(desc);
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        if (i <= m.cells.ncells) m.hydro.u(i) = static_cast<float>(a * test::local_y(m, i));
    }
    for (int k = m.cells.ncells + 1; k <= m.cells.ncells_all; ++k) {
        m.hydro.u(k) = m.hydro.u(m.cells.donor_of(k));
    }
    return m;
}

TEST(EddyViscosity, DefaultsToDepthAndSpeedAndVanishesInStillWater)
{
    Model still = sheared_basin(0.0);
    update_fric_and_diff(still);
    for (int i = 1; i <= still.cells.ncells_all; ++i)
        EXPECT_EQ(still.hydro.visc(i), 0.0f);

    Model m = sheared_basin(0.001);
    update_fric_and_diff(m);
    const int i = m.cells.grid_to_cell[25]; // centre cell, y = 350 m, u = 0.35 m/s on both x-faces
    const double speed = 0.001 * 350.0;
    EXPECT_FLOAT_EQ(m.hydro.visc(i),
                    static_cast<float>(0.388 * g * 0.02 * 0.02 * std::pow(3.0, 0.6666) * speed));
}

TEST(EddyViscosity, ConstantWithBottomAndHorizontalShearParts)
{
    const double a = 0.001; // du/dy (1/s)
    Model m = sheared_basin(a);
    m.settings.eddy_viscosity_constant = 0.01;
    m.settings.eddy_viscosity_bottom = 0.2;
    m.settings.eddy_viscosity_horizontal = 0.4;
    update_fric_and_diff(m);
    const int i = m.cells.grid_to_cell[25];
    const double speed = a * 350.0;
    // Bottom part sqrt(g) n H Cb H^(-1/6) U; shear part dx dy Ch sqrt((du/dy)^2 / 2).
    const double bottom = std::sqrt(g) * 0.02 * 3.0 * 0.2 * std::pow(3.0, -1.0 / 6.0) * speed;
    const double shear = 100.0 * 100.0 * 0.4 * std::sqrt(0.5 * a * a);
    EXPECT_NEAR(m.hydro.visc(i), 0.01 + bottom + shear, 1e-6 * (0.01 + bottom + shear));

    // A dry cell keeps exactly the constant.
    m.hydro.eta(i) = 0.04 - m.cells.depth(i);
    update_fric_and_diff(m);
    EXPECT_EQ(m.hydro.visc(i), 0.01f);

    // Constant 0 with no bottom or shear part: no viscosity anywhere.
    m.settings.eddy_viscosity_constant = 0.0;
    m.settings.eddy_viscosity_bottom = -1.0;
    m.settings.eddy_viscosity_horizontal = -1.0;
    update_fric_and_diff(m);
    for (int k = 1; k <= m.cells.ncells_all; ++k)
        EXPECT_EQ(m.hydro.visc(k), 0.0f);
}

TEST(EddyViscosity, ShearPartStaysFiniteAlongTheCoast)
{
    // Cells with land to the north take du/dy across the spacing of their north ghost.
    test::BasinSpec desc;
    desc.nx = 6;
    desc.ny = 5;
    desc.land = [](int ix, int iy) { return (ix == 3 && iy == 3) || (iy == 5 && ix <= 2); };
    Model m = test::make_basin(desc);
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        m.hydro.u(i) = static_cast<float>(0.01 * (i % 7));
        m.hydro.v(i) = static_cast<float>(-0.01 * (i % 5));
    }
    m.settings.eddy_viscosity_constant = 0.0;
    m.settings.eddy_viscosity_horizontal = 0.4;
    update_fric_and_diff(m);
    for (int i = 1; i <= m.cells.ncells_all; ++i)
        EXPECT_TRUE(std::isfinite(m.hydro.visc(i))) << "cell " << i;
}

TEST(EddyViscosity, WavePartsAreCappedAtTwentyAndGhostsHoldTheUnscaledValue)
{
    Model m = sheared_basin(0.0);
    m.forcing.wave_data = true;
    m.settings.eddy_visc_factor = 2.0f;
    const int calm = 1, breaking = 2;
    m.forcing.wave_height(calm) = 0.8f;
    m.forcing.wave_orbital_velocity(calm) = 0.5f;
    m.forcing.wave_height(breaking) = 3.0f;
    m.forcing.wave_orbital_velocity(breaking) = 2.0f;
    m.forcing.wavefx(breaking) = 10.0f; // 2.5 sqrt(10) 3 m = 23.7 m2/s from breaking alone
    update_fric_and_diff(m);
    // 0.5 Hs Uw, then doubled by EDDY_VISC_FACTOR; the breaking cell reaches the cap.
    EXPECT_FLOAT_EQ(m.hydro.visc(calm), 2.0f * 0.5f * 0.8f * 0.5f);
    EXPECT_EQ(m.hydro.visc(breaking), 40.0f);
    EXPECT_EQ(m.hydro.visc(m.cells.ncs(breaking)), 20.0f); // its south ghost: unscaled copy
    // The wave-orbital friction term 0.5 fw Uw^2.
    EXPECT_FLOAT_EQ(m.forcing.uw2(breaking), 0.5f * 0.5f * 4.0f);
}

TEST(CornerAverage, ThreeCellsWhereTheSouthNeighbourHasNoWestNeighbour)
{
    EXPECT_DOUBLE_EQ(corner_average(1.0, 2.0, 3.0, 10.0, true), 4.0);
    EXPECT_DOUBLE_EQ(corner_average(1.0, 2.0, 3.0, 10.0, false), 2.0);
}

} // namespace
} // namespace ktz
