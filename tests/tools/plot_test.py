#!/usr/bin/python3
"""A user's three commands, from a raster to georeferenced maps, on fresh builds of the programs:
ktz-mkcase on a raster with its .prj (a tide over a sandy bed that moves), ktzflow, ktz-plot. The
standard maps and series exist and are real images (PNG files of some size, not of one colour), and GDAL places the exported maps at
their true position: the value it reads at a cell's map coordinates is the cell's.

Usage: plot_test.py BUILD_FOLDER   (the folder holding ktz-mkcase, ktzflow, ktz-export, ktz-plot)
"""
import os
import subprocess
import sys
import tempfile

import matplotlib.image
import netCDF4
import numpy as np

# A 10 x 6 raster of bed elevations, 100 m cells, its south-west corner at (412000, 5760000) in
# UTM zone 31N: a sea deepening to the south, a bank, and land along the north.
RASTER = """ncols 10
nrows 6
xllcorner 412000
yllcorner 5760000
cellsize 100
NODATA_value -9999
3 3 3 3 3 3 3 3 3 3
0.2 -0.5 -1 -1 -1 -1 -1 -1 -0.5 0.2
-1 -1.5 -2 -2 -2 -2 -2 -2 -1.5 -1
-2 -2.5 -3 -3 -3 -3 -3 -3 -2.5 -2
-3 -3.5 -4 -4 -4 -4 -4 -4 -3.5 -3
-4 -4.5 -5 -5 -5 -5 -5 -5 -4.5 -4
"""
PRJ = ('PROJCS["WGS_1984_UTM_Zone_31N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,'
       '298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],'
       'PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",3.0],'
       'PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]]')

failures = []
passes = []


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what)
    (passes if condition else failures).append(what)


def run(command, cwd):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        print(done.stdout + done.stderr)
        sys.exit(f"FAILED  {' '.join(command)}: status {done.returncode}")
    return done.stdout


def gdal_value(nc_file, variable, x, y):
    out = subprocess.run(["gdallocationinfo", "-valonly", "-geoloc", f"NETCDF:{nc_file}:{variable}", str(x), str(y)],
                         capture_output=True, text=True).stdout.strip()
    return float(out) if out else None


def main(build):
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "bay.asc"), "w") as f:
            f.write(RASTER)
        with open(os.path.join(work, "bay.prj"), "w") as f:
            f.write(PRJ)
        # The three commands.
        run([os.path.join(build, "ktz-mkcase"), "--raster", "bay.asc", "--values", "elevations", "--tide", "south",
             "M2", "0.5", "0", "--duration", "1", "--ramp", "0.2", "--output-every", "0.25", "--start",
             "2024-03-15", "06:00", "--observe", "412450", "5760250", "--sediment", "watanabe", "--threshold", "none",
             "--morph-accel", "50", "--name", "bay", "run"], work)
        folder = os.path.join(work, "run")
        check(os.path.exists(os.path.join(folder, "bay.prj")), "the run folder keeps the raster's .prj")
        run([os.path.join(build, "ktzflow"), "ktz2d.ktcards"], folder)
        out = run([os.path.join(build, "ktz-plot"), "run"], work)

        plots = os.path.join(folder, "plots")
        for name in ["bathymetry", "water_level", "max_water_level", "max_speed", "bed_change", "stations_water_level",
                     "stations_u", "stations_v"]:
            path = os.path.join(plots, name + ".png")
            check(os.path.exists(path) and path in out.replace("run/plots", plots), f"{name}.png written and named")
            if not os.path.exists(path):
                continue
            with open(path, "rb") as f:
                check(f.read(8) == b"\x89PNG\r\n\x1a\n", f"{name}.png is a PNG")
            check(os.path.getsize(path) > 15000, f"{name}.png is more than a blank frame ({os.path.getsize(path)} bytes)")
            image = matplotlib.image.imread(path)
            check(image.shape[0] > 300 and image.shape[1] > 500, f"{name}.png is {image.shape[1]} x {image.shape[0]}")
            colours = len(np.unique(image.reshape(-1, image.shape[-1]), axis=0))
            check(colours > 50, f"{name}.png has {colours} colours")

        # Each map says what it shows: by default the last output (one hour after 06:00), with --time the
        # output nearest the hour asked for.
        check("water_level.png (water level at 2024-03-15 07:00)" in out, "the water-level map is of the last output")
        check("bed_change.png (bed change at 2024-03-15 07:00)" in out, "the bed-change map is of the last output")
        other = os.path.join(work, "at-half-past")
        out = run([os.path.join(build, "ktz-plot"), "run", "--time", "0.55", "--out", other], work)
        check("water_level.png (water level at 2024-03-15 06:30)" in out, "--time 0.55 draws the output at 06:30")
        check(os.path.exists(os.path.join(other, "water_level.png")), "--out names the folder of the maps")

        # GDAL reads the map file and puts each cell where it belongs.
        nc_file = os.path.join(folder, "bay_sol.nc")
        ds = netCDF4.Dataset(nc_file)
        bathymetry = ds["bathymetry"][:]
        highest = ds["max_water_level"][:]
        for i, j in [(2, 1), (7, 3), (9, 4)]:  # 0-based column, row from the south
            x = 412000 + 100 * i + 50
            y = 5760000 + 100 * j + 50
            check(abs(ds["x"][i] - x) < 1e-6 and abs(ds["y"][j] - y) < 1e-6, f"cell ({i}, {j}) is centred at ({x}, {y})")
            check(abs(gdal_value(nc_file, "bathymetry", x, y) - float(bathymetry[j, i])) < 1e-6,
                  f"GDAL reads the bathymetry of cell ({i}, {j}) at its position: {bathymetry[j, i]}")
            check(abs(gdal_value(nc_file, "max_water_level", x, y) - float(highest[j, i])) < 1e-6,
                  f"GDAL reads the highest level of cell ({i}, {j}) at its position")
        check(abs(float(bathymetry[0, 2]) - 5.0) < 1e-6, "the raster's south row is the map's southern one")
        info = subprocess.run(["gdalinfo", f"NETCDF:{nc_file}:max_water_level"], capture_output=True, text=True).stdout
        check("UTM zone 31N" in info, "GDAL knows the projection")

    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
