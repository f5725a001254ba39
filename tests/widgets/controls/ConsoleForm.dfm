object ConsoleForm: TConsoleForm
  Left = 100
  Top = 100
  Caption = 'Константы датчиков'
  ClientHeight = 420
  ClientWidth = 640
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object Pages: TAdvPageControl
    Left = 8
    Top = 8
    Width = 420
    Height = 250
    ActivePage = Channel2
    ActiveFont.Charset = DEFAULT_CHARSET
    ActiveFont.Color = clWindowText
    ActiveFont.Height = -11
    ActiveFont.Name = 'Tahoma'
    ActiveFont.Style = [fsBold]
    DefaultTabColor = clLime
    ActiveColor = clSkyBlue
    TabBackGroundColor = clSkyBlue
    TabMargin.RightMargin = 8
    TabOverlap = 0
    TabPosition = tpBottom
    Version = '1.5.0.8'
    TabOrder = 0
    object Channel1: TAdvTabSheet
      Caption = 'Канал 1'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object VolumeLabel: TGradientLabel
        Left = 90
        Top = 114
        Width = 105
        Height = 13
        Alignment = taCenter
        AutoSize = False
        Caption = 'Объем'
        Anchors = [akTop, akRight]
        ColorTo = clSkyBlue
        EllipsType = etNone
        GradientType = gtFullHorizontal
        Indent = 0
        LineWidth = 2
        Orientation = goHorizontal
        TransparentText = False
        VAlignment = vaTop
      end
    end
    object Channel2: TAdvTabSheet
      Caption = 'Канал 2'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object Frame: TAdvGroupBox
        Left = 8
        Top = 8
        Width = 200
        Height = 180
        Caption = 'Объем'
        BorderStyle = bsDouble
        CaptionPosition = cpTopCenter
        TabOrder = 0
        object VolumeBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 121
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level1Perc = 15
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level2Perc = 80
          Level3Color = 393471
          Level3ColorTo = 9667835
          Orientation = goVertical
          Position = 0
          ShowPosition = False
          Version = '1.1.2.4'
        end
      end
    end
    object Channel3: TAdvTabSheet
      Caption = 'Канал 3'
      Color = clSkyBlue
      ColorTo = clNone
      Enabled = False
      TabColor = clLime
      TabColorTo = clNone
    end
  end
end
