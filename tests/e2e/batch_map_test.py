#!/usr/bin/env python3
"""End-to-end tests of rangestudy --batch --map: a batch of three sites with a target and
talk-in, its map written as KML and as GeoJSON, read back with GDAL's ogrinfo, and every
vertex of every circle measured from its site with GeodSolve -i.

Usage: batch_map_test.py PROGRAM OGRINFO GEODSOLVE [unittest arguments]
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

PROGRAM = OGRINFO = GEODSOLVE = ""

HEADER = ("band,name,tx_power_watts,tx_antenna_gain_db,rx_antenna_gain_db,tx_line_loss_db,"
          "rx_line_loss_db,noise_degradation_db,sinad_sensitivity_uv,tx_antenna_height_ft,"
          "rx_antenna_height_ft,frequency_mhz,tx_site_elevation_ft,terrain_elevation_ft,"
          "target_range_miles,mobile_tx_power_watts,base_sinad_sensitivity_uv,"
          "site_latitude,site_longitude\n")
TYPICAL = "2,{name},100,6,3,2,1,3,.35,200,6,155,1000,900"
NAME = 'Hill <A> & "B" \'C\''
# The typical study three times: at a hill with a 25 W mobile, on an island across the
# antimeridian, and so near the North Pole that its circles would hold it.
STUDIES = (HEADER +
           TYPICAL.format(name='"Hill <A> & ""B"" \'C\'"') + ",40,25,.35,40.015,-105.2705\n" +
           TYPICAL.format(name="Pacific") + ",40,100,.35,-17.3,179.95\n" +
           TYPICAL.format(name="") + ",40,100,.35,89.9,12\n")
MILE = 1609.344


def run(arguments, data):
    return subprocess.run([PROGRAM] + arguments, input=data.encode(), capture_output=True,
                          timeout=60)


def read_map(path):
    """The features ogrinfo lists: their fields and the rings of their geometry."""
    done = subprocess.run([OGRINFO, "-al", "-ro", path], capture_output=True, text=True,
                          timeout=60, check=True)
    features = []
    for line in done.stdout.splitlines():
        if line.startswith("OGRFeature("):
            features.append({"fields": {}, "type": None, "rings": []})
        elif features and re.match(r"  (POINT|POLYGON|MULTIPOLYGON) ", line):
            features[-1]["type"] = line.split()[0]
            for ring in re.findall(r"\(([^()]*)\)", line):
                features[-1]["rings"].append(
                    [tuple(map(float, p.split())) for p in ring.split(",")])
        elif features and " = " in line:
            name, value = line.strip().split(" = ", 1)
            features[-1]["fields"][name.split(" (")[0].lower()] = value
    return features


def distances(site, points):
    """The geodesic distance in metres from the site to each point, by GeodSolve -i."""
    lon0, lat0 = site
    lines = "".join(f"{lat0} {lon0} {lat} {lon}\n" for lon, lat in points)
    done = subprocess.run([GEODSOLVE, "-i", "-p", "6"], input=lines, capture_output=True,
                          text=True, timeout=60, check=True)
    return [float(line.split()[2]) for line in done.stdout.splitlines()]


def signed_area(ring):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(ring, ring[1:]))


class BatchMap(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.directory.cleanup()

    def check_circle(self, feature, site, miles):
        for ring in feature["rings"]:
            self.assertEqual(ring[0], ring[-1], "the ring is closed")
            self.assertGreater(signed_area(ring), 0, "the ring is counter-clockwise")
            self.assertTrue(all(abs(lon) <= 180 for lon, _ in ring))
            for metres in distances(site, ring):
                self.assertAlmostEqual(metres, miles * MILE, delta=1.0)
        return sum(len(ring) for ring in feature["rings"])

    def check_map(self, suffix):
        path = os.path.join(self.directory.name, "sites" + suffix)
        done = run(["--batch", "-", "--map", path], STUDIES)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr.decode(),
                         "rangestudy: line 4: the range circle would contain a pole and is left "
                         "out of the map\n"
                         "rangestudy: line 4: the talk-in range circle would contain a pole and "
                         "is left out of the map\n")
        features = read_map(path)
        self.assertEqual([f["fields"]["name"] for f in features],
                         [NAME] * 3 + ["Pacific"] * 3 + ["row 4"])
        self.assertEqual([f["type"] for f in features],
                         ["POINT", "POLYGON", "POLYGON", "POINT", "MULTIPOLYGON", "MULTIPOLYGON",
                          "POINT"])
        self.assertEqual(features[0]["rings"], [[(-105.2705, 40.015)]])
        self.assertIn("range 30.60000038146973 miles; talk-in range 21.60000038146973 miles",
                      features[1]["fields"]["description"])
        hill = (-105.2705, 40.015)
        self.assertEqual(self.check_circle(features[1], hill, 30.6), 361)
        self.assertEqual(self.check_circle(features[2], hill, 21.6), 361)
        # Across the antimeridian: two parts, each meeting it at the same two points.
        island = (179.95, -17.3)
        for feature in features[4:6]:
            self.assertEqual(len(feature["rings"]), 2)
            self.assertEqual(self.check_circle(feature, island, 30.6), 360 + 2 * 2 + 2)
            cuts = [{p[1] for p in ring if abs(p[0]) == 180} for ring in feature["rings"]]
            self.assertEqual(len(cuts[0]), 2)
            self.assertEqual(cuts[0], cuts[1])
            self.assertEqual({p[0] for ring in feature["rings"] for p in ring if abs(p[0]) == 180},
                             {180.0, -180.0})

    def test_a_kml_map_of_three_sites(self):
        self.check_map(".kml")

    def test_a_geojson_map_of_three_sites(self):
        self.check_map(".geojson")

    def test_a_map_file_of_no_format_or_that_cannot_be_created(self):
        refused = run(["--batch", "-", "--map", "sites.txt"], STUDIES)
        self.assertEqual(refused.returncode, 64)
        self.assertEqual(refused.stdout, b"")
        missing = os.path.join(self.directory.name, "no", "sites.kml")
        done = run(["--batch", "-", "--map", missing], STUDIES)
        self.assertEqual(done.returncode, 73)
        self.assertEqual(done.stdout, b"")
        self.assertIn(b"cannot create", done.stderr)


if __name__ == "__main__":
    PROGRAM, OGRINFO, GEODSOLVE = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
